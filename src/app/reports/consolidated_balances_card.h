#pragma once

#include <string>

#include "app/reports/analytics_card_frame.h"

class QLabel;

namespace quellix::app {

// Total receivables and total payables side by side, each with its two parts.
class ConsolidatedBalancesCard : public AnalyticsCardFrame<ConsolidatedBalancesData, std::string> {
  Q_OBJECT

 public:
  ConsolidatedBalancesCard(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  // "Total Receivables" and "Total Payables" as shown.
  QString receivablesText() const;
  QString payablesText() const;

 private:
  std::string keyOf(const std::string& orgId) const override { return orgId; }
  void clearShown() override;
  void showFigures(const ConsolidatedBalancesData& balances) override;

  QLabel* receivables_ = nullptr;
  QLabel* payables_ = nullptr;
};

}  // namespace quellix::app
