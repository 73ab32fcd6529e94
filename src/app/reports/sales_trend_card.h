#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/reports/card_watch.h"
#include "app/theme/theme_data.h"
#include "core/screens/reports/analytics_card_providers.h"
#include "core/screens/reports/analytics_ranges.h"

class QGridLayout;
class QLabel;

namespace quellix::app {

class AsyncFace;

// Total sales, the daily average, the best day and the best-selling item of the chosen days, or
// of the last 30 days without a choice.
class SalesTrendCard : public QWidget {
  Q_OBJECT

 public:
  SalesTrendCard(ProviderContainer& container, const ThemeData& theme, std::optional<PickedDayRange> range,
                 QWidget* parent = nullptr);

  AsyncFace* face() const { return face_; }
  const std::optional<SalesKPIKey>& key() const { return key_; }
  // The four tiles' values as shown, in order; empty before the figures arrive.
  QStringList tileValues() const;
  int columns() const { return columns_; }
  static int columnsFor(int width);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void refreshFigures();
  void arrangeTiles();

  ProviderContainer& container_;
  const ThemeData& theme_;
  std::optional<PickedDayRange> range_;
  AsyncFace* face_ = nullptr;
  QWidget* tiles_ = nullptr;
  QGridLayout* grid_ = nullptr;
  std::vector<QLabel*> values_;
  std::vector<QWidget*> tileWidgets_;
  int columns_ = 0;
  std::optional<SalesKPIKey> key_;
  CardWatch<AsyncProvider<SalesKPIData>> watch_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
