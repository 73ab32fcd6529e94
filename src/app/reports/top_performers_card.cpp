#include "app/reports/top_performers_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/qt_text.h"
#include "app/kit/quell_card.h"
#include "app/reports/performer_rows.h"
#include "app/reports/report_widgets.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

TopPerformersCard::TopPerformersCard(ProviderContainer& container, const ThemeData& theme, PerformerType type,
                                     std::optional<PickedDayRange> range, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme), type_(type), range_(range) {
  setObjectName(QStringLiteral("TopPerformersCard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addWidget(
      reportText(qtText(performerCardTitle(type)), theme.textTheme.titleMedium, theme.colors.onSurface, QFont::Bold));
  face_ = new AsyncFace(theme, true);
  face_->setMinimumHeight(60);
  column->addWidget(face_);
  layout->addWidget(new QuellCard(theme, body));
  subscriptions_.push_back(container_.listen(currentOrgIdProvider, [this](const auto&) { rebuild(); }));
  subscriptions_.push_back(container_.listen(orgMoneyFormattersProvider, [this](const auto&) { refreshFigures(); }));
  rebuild();
}

AsyncProvider<std::vector<TopPerformer>> TopPerformersCard::providerOf(const TopPerformersKey& key) const {
  switch (type_) {
    case PerformerType::customer:
      return topCustomersProvider(key);
    case PerformerType::vendor:
      return topVendorsProvider(key);
    case PerformerType::product:
      break;
  }
  return topSellingProductsProvider(key);
}

void TopPerformersCard::rebuild() {
  const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
  if (!orgId) {
    watch_.release();
    key_.reset();
    setVisible(false);
    return;
  }
  setVisible(true);
  TopPerformersKey key{std::nullopt, *orgId, std::nullopt};
  if (range_) {
    // The products ranking covers the chosen days to the end of the last one.
    const SalesPeriod period = salesPeriodOf(range_, range_->end);
    key.start = period.start;
    key.end = period.end;
  }
  if (!key_ || *key_ != key) {
    key_ = key;
    watch_ = CardWatch<AsyncProvider<std::vector<TopPerformer>>>(container_, providerOf(key),
                                                                 [this](const auto&) { refreshFigures(); });
  }
  refreshFigures();
}

void TopPerformersCard::refreshFigures() {
  if (!key_) return;
  const AsyncValue<std::vector<TopPerformer>>& data = container_.read(providerOf(*key_));
  shown_.clear();
  if (data.hasError()) {
    face_->showError(qtText(data.errorMessage()));
    return;
  }
  if (!data.hasValue()) {
    face_->showLoading();
    return;
  }
  if (data.value().empty()) {
    QLabel* none = reportText(QStringLiteral("No data available"), theme_.textTheme.bodyMedium, theme_.colors.onSurfaceVariant);
    none->setAlignment(Qt::AlignCenter);
    face_->showContent(none);
    face_->setFixedHeight(60);
    return;
  }
  shown_ = data.value();
  const auto money = container_.read(orgMoneyFormattersProvider);
  std::vector<QString> amounts;
  for (const TopPerformer& performer : shown_) amounts.push_back(qtText(money->format(performer.amount)));
  auto* rows = new PerformerRows(theme_, shown_, std::move(amounts));
  face_->setFixedHeight(rows->height());
  face_->showContent(rows);
}

}  // namespace quellix::app
