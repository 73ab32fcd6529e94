/*
 * Draws paired income and expense bars for a chosen period inside a card. Changes of organisation,
 * period, currency symbol or date formatters call rebuild(), which replaces the card and fills it
 * through refreshFigures(); new trend data calls refreshFigures() alone. Both work with key_, the
 * organisation and period that name the watched trend, and with face_, which holds the loading,
 * error, empty or chart view. Hovering a bar leads to showTooltip(), which relies on the headings
 * stored by the last refresh.
 */
#include "app/reports/profitability_chart_card.h"

#include <QBarSet>
#include <QChartView>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/kit/qt_text.h"
#include "app/kit/quell_card.h"
#include "app/reports/chart_helpers.h"
#include "app/reports/period_chip.h"
#include "app/reports/report_widgets.h"
#include "app/theme/theme_style.h"
#include "core/accounting/chart_period_notifier.h"
#include "core/formatting/money_format.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/screens/reports/chart_scale.h"
#include "core/screens/reports/compact_number_format.h"
#include "core/screens/reports/profitability_labels.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {
constexpr Argb kIncomeColour = 0xFF37D075;
constexpr Argb kExpenseColour = 0xFF5170FF;
}  // namespace

ProfitabilityChartCard::ProfitabilityChartCard(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme) {
  setObjectName(QStringLiteral("ProfitabilityChartCard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The generic parameter lets one lambda serve providers of different value types. The value is
  // ignored because rebuild() reads what it needs.
  auto refresh = [this](const auto&) { rebuild(); };
  subscriptions_.push_back(container_.listen(currentOrgIdProvider, refresh));
  subscriptions_.push_back(container_.listen(profitabilityChartPeriodProvider, refresh));
  subscriptions_.push_back(container_.listen(currencySymbolProvider, refresh));
  subscriptions_.push_back(container_.listen(orgDateFormattersProvider, refresh));
  rebuild();
}

// Not an AnalyticsCardFrame: the heading and chip follow the chosen period, so each change builds
// the whole card, its face included, anew.
void ProfitabilityChartCard::rebuild() {
  const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
  if (card_ != nullptr) {
    // A choice in the chip inside this card leads back here, so deletion waits for the event loop
    // instead of destroying the chip under its own callback. face_ and chart_ are cleared at once
    // so that nothing reaches into the outgoing card through them.
    card_->deleteLater();
    card_ = nullptr;
    face_ = nullptr;
    chart_ = nullptr;
  }
  if (!orgId) {
    // Resetting the key along with the watch makes the next organisation set up a watch again,
    // even if it is the same one as before.
    watch_.release();
    key_.reset();
    setVisible(false);
    return;
  }
  // Shown again only once the card stands in its page: shown on its own, it would open as a
  // window of its own. Until then the page shows it with itself.
  if (parentWidget() != nullptr) show();
  const AnalyticsTimePeriod period = container_.read(profitabilityChartPeriodProvider);

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(12);
  title_ = reportText(qtText(ProfitabilityLabels::title(period)), theme_.textTheme.titleMedium, theme_.colors.onSurface,
                      QFont::Bold);
  heading->addWidget(title_, 1);
  QStringList periods;
  // The chip's index is cast to and from the enum, so these labels must stand in the enum's
  // numeric order. A period placed elsewhere in the list would select a different one.
  for (AnalyticsTimePeriod p : {AnalyticsTimePeriod::weekly, AnalyticsTimePeriod::monthly, AnalyticsTimePeriod::yearly,
                                AnalyticsTimePeriod::halfYearly}) {
    periods << qtText(ProfitabilityLabels::periodLabel(p));
  }
  chip_ = new PeriodChip(theme_, periods, static_cast<int>(period), [this](int index) {
    container_.notifier(profitabilityChartPeriodProvider).setPeriod(static_cast<AnalyticsTimePeriod>(index));
  });
  heading->addWidget(chip_);
  column->addLayout(heading);
  column->addSpacing(24);
  face_ = new AsyncFace(theme_, true);
  // The fixed height keeps the card from changing size as the face moves between loading, error
  // and chart.
  face_->setFixedHeight(250);
  column->addWidget(face_);
  column->addSpacing(16);
  auto* legend = new QHBoxLayout;
  legend->addStretch(1);
  for (const auto& [colour, text] : {std::pair{kIncomeColour, "Income"}, std::pair{kExpenseColour, "Expense"}}) {
    legend->addWidget(legendDot(colour));
    legend->addSpacing(4);
    legend->addWidget(reportText(QString::fromLatin1(text), theme_.textTheme.bodySmall, theme_.colors.onSurface));
    legend->addSpacing(16);
  }
  legend->addStretch(1);
  column->addLayout(legend);
  card_ = new QuellCard(theme_, body);
  layout()->addWidget(card_);

  const ProfitabilityTrendKey key{*orgId, period};
  // A currency or formatter change leaves the key equal, so the running watch stays; a new
  // organisation or period replaces it.
  if (!key_ || *key_ != key) {
    key_ = key;
    watch_ = CardWatch<AsyncProvider<std::vector<ProfitabilityDataPoint>>>(
        container_, profitabilityTrendProvider(key), [this](const auto&) { refreshFigures(); });
  }
  // Needed even when the watch is unchanged, because the face built above is new and starts out in
  // its loading state.
  refreshFigures();
}

void ProfitabilityChartCard::refreshFigures() {
  if (face_ == nullptr || !key_) return;
  const AsyncValue<std::vector<ProfitabilityDataPoint>>& trend = container_.read(profitabilityTrendProvider(*key_));
  // Cleared before the branches, so a failed, loading or empty trend leaves no axis top, labels or
  // headings from an earlier chart.
  axisTop_ = 0;
  labels_.clear();
  tooltipHeadings_.clear();
  chart_ = nullptr;
  // The error check comes before the value check, so an error is shown even if the result also
  // holds a value.
  if (trend.hasError()) {
    face_->showError(qtText(shownReadFailureText(trend.error())));
    return;
  }
  if (!trend.hasValue()) {
    face_->showLoading();
    return;
  }
  const std::vector<ProfitabilityDataPoint>& points = trend.value();
  std::vector<double> income;
  std::vector<double> expense;
  for (const ProfitabilityDataPoint& point : points) {
    income.push_back(point.income);
    expense.push_back(point.expense);
  }
  // Both series go into one list so that emptiness and the axis top are judged on them together.
  // With incomes up to 80 and an expense of 120, the axis is worked out from both, and the paired
  // bars share one scale.
  std::vector<double> all = income;
  all.insert(all.end(), expense.begin(), expense.end());
  if (chartIsEmpty(all)) {
    QLabel* none = reportText(QStringLiteral("No data available"), theme_.textTheme.bodyMedium, theme_.colors.onSurfaceVariant);
    none->setAlignment(Qt::AlignCenter);
    face_->showContent(none);
    return;
  }
  const ProfitabilityLabels labels(key_->period, *container_.read(orgDateFormattersProvider),
                                   container_.read(localStorageServiceProvider)->clock().now());
  for (const ProfitabilityDataPoint& point : points) {
    labels_ << qtText(labels.axisLabel(point.periodStart));
    tooltipHeadings_ << qtText(labels.tooltipHeading(point.periodStart));
  }
  axisTop_ = chartAxisTop(all);
  PairedBars bars{labels_, income, expense, kIncomeColour, kExpenseColour, axisTop_, true,
                  [](double value) { return qtText(CompactNumberFormat(value).format()); }};
  // pairedBarChart hands the two sets back through these pointers; the hover handlers need them to
  // read the amount of the bar under the cursor.
  QBarSet* incomeSet = nullptr;
  QBarSet* expenseSet = nullptr;
  chart_ = pairedBarChart(theme_, bars, &incomeSet, &expenseSet);
  connect(incomeSet, &QBarSet::hovered, this,
          [this, incomeSet](bool entered, int index) { showTooltip(incomeSet, true, entered, index); });
  connect(expenseSet, &QBarSet::hovered, this,
          [this, expenseSet](bool entered, int index) { showTooltip(expenseSet, false, entered, index); });
  face_->showContent(chart_);
}

void ProfitabilityChartCard::showTooltip(QBarSet* set, bool income, bool entered, int index) {
  // Leaving a bar hides the tooltip, and so does an index with no stored heading, which would
  // otherwise read past the list.
  if (!entered || index < 0 || index >= tooltipHeadings_.size()) {
    QToolTip::hideText();
    return;
  }
  const std::string symbol = container_.read(currencySymbolProvider);
  // The tooltip gives the amount with two decimals, while the chart is handed a compact number
  // format.
  const MoneyFormat money = MoneyFormat::create("en_US", symbol, 2);
  const QString colour = ThemeStyle::cssColor(withOpacity(income ? kIncomeColour : kExpenseColour, 0.8));
  // The tooltip is rich text, so the heading and the amount are escaped. Passing the strings to
  // one arg() call substitutes them in a single pass, so a percent sign and digit inside one of
  // them is not replaced again.
  QToolTip::showText(QCursor::pos(),
                     QStringLiteral("<b style='color:white'>%1</b><br/><span style='color:%2'>%3: %4</span>")
                         .arg(tooltipHeadings_[index].toHtmlEscaped(), colour, QString::fromLatin1(income ? "Inc" : "Exp"),
                              qtText(money.format(set->at(index))).toHtmlEscaped()),
                     chart_);
}

}  // namespace quellix::app
