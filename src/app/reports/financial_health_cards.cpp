#include "app/reports/financial_health_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <cstdio>

#include "app/reports/metric_tile.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

FinancialHealthCards::FinancialHealthCards(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : AnalyticsCardFrame(container, theme, financialHealthProvider, QStringLiteral("FinancialHealthCards"), parent) {
  face_->setFixedHeight(120);
  layout()->addWidget(face_);
  start(orgMoneyFormattersProvider);
}

void FinancialHealthCards::showFigures(const FinancialHealthData& health) {
  const auto money = container_.read(orgMoneyFormattersProvider);
  char margin[48];
  std::snprintf(margin, sizeof margin, "%.1f%%", health.netMarginPercent);
  auto* row = new QWidget;
  auto* tiles = new QHBoxLayout(row);
  tiles->setContentsMargins(0, 0, 0, 0);
  tiles->setSpacing(16);
  QLabel* value = nullptr;
  tiles->addWidget(metricTile(theme_, QStringLiteral("Total Revenue (YTD)"), qtText(money->format(health.sales)),
                              QStringLiteral("banknote"), 0xFF3B82F6, &value),
                   1);
  values_.push_back(value);
  tiles->addWidget(metricTile(theme_, QStringLiteral("Net Profit (YTD)"), qtText(money->format(health.netProfit)),
                              QStringLiteral("trending-up"), health.netProfit >= 0 ? 0xFF37D075 : 0xFF5170FF, &value),
                   1);
  values_.push_back(value);
  tiles->addWidget(metricTile(theme_, QStringLiteral("Net Margin"), QString::fromLatin1(margin), QStringLiteral("chart-pie"),
                              0xFFF59E0B, &value),
                   1);
  values_.push_back(value);
  face_->showContent(row);
}

QStringList FinancialHealthCards::values() const {
  QStringList out;
  for (QLabel* value : values_) out << value->text();
  return out;
}

}  // namespace quellix::app
