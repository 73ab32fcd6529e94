#include "app/reports/financial_health_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

#include "app/kit/qt_text.h"
#include "app/reports/metric_tile.h"
#include "app/reports/report_widgets.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

FinancialHealthCards::FinancialHealthCards(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme) {
  setObjectName(QStringLiteral("FinancialHealthCards"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  face_ = new AsyncFace(theme, true);
  face_->setFixedHeight(120);
  layout->addWidget(face_);
  subscriptions_.push_back(container_.listen(currentOrgIdProvider, [this](const auto&) { rebuild(); }));
  subscriptions_.push_back(container_.listen(orgMoneyFormattersProvider, [this](const auto&) { refreshFigures(); }));
  rebuild();
}

void FinancialHealthCards::rebuild() {
  const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
  if (!orgId) {
    watch_.release();
    orgId_.reset();
    setVisible(false);
    return;
  }
  setVisible(true);
  if (orgId_ != orgId) {
    orgId_ = orgId;
    watch_ = CardWatch<AsyncProvider<FinancialHealthData>>(container_, financialHealthProvider(*orgId),
                                                           [this](const auto&) { refreshFigures(); });
  }
  refreshFigures();
}

void FinancialHealthCards::refreshFigures() {
  if (!orgId_) return;
  const AsyncValue<FinancialHealthData>& data = container_.read(financialHealthProvider(*orgId_));
  values_.clear();
  if (data.hasError()) {
    face_->showError(qtText(data.errorMessage()));
    return;
  }
  if (!data.hasValue()) {
    face_->showLoading();
    return;
  }
  const FinancialHealthData& health = data.value();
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
