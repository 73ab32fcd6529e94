#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/reports/analytics_card_frame.h"
#include "core/screens/reports/analytics_ranges.h"
#include "core/screens/reports/performer_type.h"

namespace quellix::app {

// The five best products, customers or vendors by amount, with rank badges.
class TopPerformersCard : public AnalyticsCardFrame<std::vector<TopPerformer>, TopPerformersKey> {
  Q_OBJECT

 public:
  TopPerformersCard(ProviderContainer& container, const ThemeData& theme, PerformerType type,
                    std::optional<PickedDayRange> range = std::nullopt, QWidget* parent = nullptr);

  // The ranked names as shown.
  const std::vector<TopPerformer>& shown() const { return shown_; }

 private:
  TopPerformersKey keyOf(const std::string& orgId) const override;
  void clearShown() override { shown_.clear(); }
  void showFigures(const std::vector<TopPerformer>& performers) override;

  std::optional<PickedDayRange> range_;
  std::vector<TopPerformer> shown_;
};

}  // namespace quellix::app
