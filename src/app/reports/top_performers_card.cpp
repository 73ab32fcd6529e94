/*
 * Shows a ranking of products, customers or vendors by amount in a titled card. The type picks the
 * provider once, at construction, and the base frame then works through two overrides: keyOf turns
 * the organisation and the optional day range into the provider's key, and showFigures turns the
 * ranking into rows or a note that there is none.
 */
#include "app/reports/top_performers_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/quell_card.h"
#include "app/reports/performer_rows.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

const AsyncProviderFamily<std::vector<TopPerformer>, TopPerformersKey>& rankingOf(PerformerType type) {
  switch (type) {
    case PerformerType::customer:
      return topCustomersProvider;
    case PerformerType::vendor:
      return topVendorsProvider;
    // Products leave the switch for the return below it, which also gives the function a result on
    // every path.
    case PerformerType::product:
      break;
  }
  return topSellingProductsProvider;
}

}  // namespace

TopPerformersCard::TopPerformersCard(ProviderContainer& container, const ThemeData& theme, PerformerType type,
                                     std::optional<PickedDayRange> range, QWidget* parent)
    : AnalyticsCardFrame(container, theme, rankingOf(type), QStringLiteral("TopPerformersCard"), parent),
      range_(range) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addWidget(
      reportText(qtText(performerCardTitle(type)), theme.textTheme.titleMedium, theme.colors.onSurface, QFont::Bold));
  face_->setMinimumHeight(60);
  column->addWidget(face_);
  layout()->addWidget(new QuellCard(theme, body));
  start(orgMoneyFormattersProvider);
}

TopPerformersKey TopPerformersCard::keyOf(const std::string& orgId) const {
  // Without a chosen range the key names the organisation alone, and both ends of the period stay
  // empty.
  TopPerformersKey key{std::nullopt, orgId, std::nullopt};
  if (range_) {
    // The products ranking covers the chosen days to the end of the last one.
    const SalesPeriod period = salesPeriodOf(range_, range_->end);
    key.start = period.start;
    key.end = period.end;
  }
  return key;
}

void TopPerformersCard::showFigures(const std::vector<TopPerformer>& performers) {
  if (performers.empty()) {
    QLabel* none = reportText(QStringLiteral("No data available"), theme_.textTheme.bodyMedium, theme_.colors.onSurfaceVariant);
    none->setAlignment(Qt::AlignCenter);
    face_->showContent(none);
    // This path leaves shown_ untouched; emptying it is the work of clearShown.
    face_->setFixedHeight(60);
    return;
  }
  shown_ = performers;
  const auto money = container_.read(orgMoneyFormattersProvider);
  std::vector<QString> amounts;
  // One amount is made for each performer in the order of shown_, so the same index in both lists
  // means the same performer.
  for (const TopPerformer& performer : shown_) amounts.push_back(qtText(money->format(performer.amount)));
  auto* rows = new PerformerRows(theme_, shown_, std::move(amounts));
  face_->setFixedHeight(rows->height());
  face_->showContent(rows);
}

}  // namespace quellix::app
