#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/reports/card_watch.h"
#include "app/theme/theme_data.h"
#include "core/screens/reports/analytics_card_providers.h"

class QLabel;

namespace quellix::app {

class AsyncFace;

// How many active products are in stock, low or out, as a ring with a legend, and the value
// of the stock.
class InventoryAnalyticsCard : public QWidget {
  Q_OBJECT

 public:
  InventoryAnalyticsCard(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  AsyncFace* face() const { return face_; }
  QString valuationText() const;

 private:
  void rebuild();
  void refreshFigures();

  ProviderContainer& container_;
  const ThemeData& theme_;
  AsyncFace* face_ = nullptr;
  QLabel* valuation_ = nullptr;
  std::optional<std::string> orgId_;
  CardWatch<AsyncProvider<InventoryHealthData>> watch_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
