#pragma once

#include <QStringList>
#include <string>
#include <vector>

#include "app/reports/analytics_card_frame.h"

class QLabel;

namespace quellix::app {

// Revenue, net profit and net margin of the year to date, as three tiles.
class FinancialHealthCards : public AnalyticsCardFrame<FinancialHealthData, std::string> {
  Q_OBJECT

 public:
  FinancialHealthCards(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  QStringList values() const;

 private:
  std::string keyOf(const std::string& orgId) const override { return orgId; }
  void clearShown() override { values_.clear(); }
  void showFigures(const FinancialHealthData& health) override;

  std::vector<QLabel*> values_;
};

}  // namespace quellix::app
