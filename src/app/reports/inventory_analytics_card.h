#pragma once

#include <string>

#include "app/reports/analytics_card_frame.h"

class QLabel;

namespace quellix::app {

// How many active products are in stock, low or out, as a ring with a legend, and the value
// of the stock.
class InventoryAnalyticsCard : public AnalyticsCardFrame<InventoryHealthData, std::string> {
  Q_OBJECT

 public:
  InventoryAnalyticsCard(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  QString valuationText() const;

 private:
  std::string keyOf(const std::string& orgId) const override { return orgId; }
  void clearShown() override { valuation_ = nullptr; }
  void showFigures(const InventoryHealthData& health) override;

  QLabel* valuation_ = nullptr;
};

}  // namespace quellix::app
