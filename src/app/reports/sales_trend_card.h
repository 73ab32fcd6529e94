#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/reports/analytics_card_frame.h"
#include "core/screens/reports/analytics_ranges.h"

class QGridLayout;
class QLabel;

namespace quellix::app {

// Total sales, the daily average, the best day and the best-selling item of the chosen days, or
// of the last 30 days without a choice.
class SalesTrendCard : public AnalyticsCardFrame<SalesKPIData, SalesKPIKey> {
  Q_OBJECT

 public:
  SalesTrendCard(ProviderContainer& container, const ThemeData& theme, std::optional<PickedDayRange> range,
                 QWidget* parent = nullptr);

  // The four tiles' values as shown, in order; empty before the figures arrive.
  QStringList tileValues() const;
  int columns() const { return columns_; }
  static int columnsFor(int width);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  SalesKPIKey keyOf(const std::string& orgId) const override;
  void clearShown() override;
  void showFigures(const SalesKPIData& kpi) override;
  void arrangeTiles();

  std::optional<PickedDayRange> range_;
  QWidget* tiles_ = nullptr;
  QGridLayout* grid_ = nullptr;
  std::vector<QLabel*> values_;
  std::vector<QWidget*> tileWidgets_;
  int columns_ = 0;
};

}  // namespace quellix::app
