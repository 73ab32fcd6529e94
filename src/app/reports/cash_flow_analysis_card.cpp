#include "app/reports/cash_flow_analysis_card.h"

#include <QAbstractAxis>
#include <QBarSet>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/qt_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/refresh_when_shown.h"
#include "app/kit/watermark_panel.h"
#include "app/reports/chart_helpers.h"
#include "app/reports/period_chip.h"
#include "app/reports/report_widgets.h"
#include "app/shell/catalogue_text.h"
#include "core/accounting/chart_period_notifier.h"
#include "core/accounting/dashboard_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/screens/reports/chart_scale.h"

namespace quellix::app {

namespace {
constexpr Argb kInflowColour = 0xFF37D075;
constexpr Argb kOutflowColour = 0xFF5170FF;
constexpr int kCashFlowBoxHeight = 300;
}  // namespace

CashFlowAnalysisCard::CashFlowAnalysisCard(ProviderContainer& container, const ThemeData& theme,
                                           const AppLocalizations& l10n, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme), l10n_(l10n) {
  setObjectName(QStringLiteral("CashFlowAnalysisCard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* panel = new WatermarkPanel(QStringLiteral("banknote"), theme.colors.primary, 0.5);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(16, 16, 16, 16);
  face_ = new AsyncFace(theme, false);
  face_->setMinimumHeight(kCashFlowBoxHeight);
  panelLayout->addWidget(face_);
  layout->addWidget(new QuellCard(theme, panel, QuellCard::Options{QMargins(0, 0, 0, 0), {}, {}, {}, {}}));
  shownRefresh_ = new RefreshWhenShown(this, [this] { rebuild(); });
  auto refresh = [this](const auto&) { rebuild(); };
  subscriptions_.push_back(container_.listen(currentOrgIdProvider, refresh));
  subscriptions_.push_back(container_.listen(cashFlowChartPeriodProvider, refresh));
  rebuild();
}

QString CashFlowAnalysisCard::periodTitle(TimePeriod period, const AppLocalizations& l10n) {
  switch (period) {
    case TimePeriod::weekly:
      return catalogueText(l10n.cashFlowWeekly());
    case TimePeriod::monthly:
      return catalogueText(l10n.cashFlowMonthly());
    case TimePeriod::quarterly:
      return catalogueText(l10n.cashFlowQuarterly());
    case TimePeriod::halfYearly:
      return catalogueText(l10n.cashFlowHalfYearly());
  }
  return {};
}

QString CashFlowAnalysisCard::periodLabel(TimePeriod period) {
  switch (period) {
    case TimePeriod::weekly:
      return QStringLiteral("Weekly");
    case TimePeriod::monthly:
      return QStringLiteral("Monthly");
    case TimePeriod::quarterly:
      return QStringLiteral("Quarterly");
    case TimePeriod::halfYearly:
      return QStringLiteral("Half-Yearly");
  }
  return {};
}

// Not an AnalyticsCardFrame: it stays shown without an organisation, its series is kept rather
// than released, and its heading follows the chosen period.
void CashFlowAnalysisCard::rebuild() {
  if (shownRefresh_->holdBack()) return;
  const auto forgetShown = [this] {
    chart_ = nullptr;
    inflowBars_ = nullptr;
    outflowBars_ = nullptr;
    chartKey_.reset();
    chartLabels_.clear();
    title_ = nullptr;
    chip_ = nullptr;
    axisTop_ = 0;
    empty_ = false;
  };
  const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
  if (!orgId) {
    forgetShown();
    series_.cancel();
    key_.reset();
    QLabel* none = reportText(catalogueText(l10n_.noOrganizationSelected()), theme_.textTheme.bodyMedium,
                              theme_.colors.onSurfaceVariant);
    none->setAlignment(Qt::AlignCenter);
    face_->showContent(none);
    return;
  }
  const TimePeriod period = container_.read(cashFlowChartPeriodProvider);
  const CashFlowKey key{*orgId, period};
  if (!key_ || *key_ != key) {
    key_ = key;
    series_ = container_.listen(cashFlowProvider(key), [this](const auto&) { rebuild(); });
  }
  const AsyncValue<std::vector<CashFlowPoint>>& data = container_.read(cashFlowProvider(key));
  // A posting while the chart is shown (or the fresh sums after the kept ones it opened with)
  // changes only the bars.
  if (!data.hasError() && data.hasValue() && updateBars(key, data.value())) return;
  forgetShown();
  if (data.hasError()) {
    face_->showError(qtText(shownReadFailureText(data.error(), l10n_)));
    return;
  }
  if (!data.hasValue()) {
    face_->showLoading();
    return;
  }
  const std::vector<CashFlowPoint>& points = data.value();
  std::vector<double> inflow;
  std::vector<double> outflow;
  QStringList labels;
  for (const CashFlowPoint& point : points) {
    inflow.push_back(point.inflow);
    outflow.push_back(point.outflow);
    labels << qtText(point.label);
  }
  std::vector<double> all = inflow;
  all.insert(all.end(), outflow.begin(), outflow.end());
  empty_ = chartIsEmpty(all);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* heading = new QHBoxLayout;
  title_ = reportText(empty_ ? catalogueText(l10n_.cashFlowTrend()) : periodTitle(period, l10n_),
                      theme_.textTheme.titleMedium, theme_.colors.onSurface, QFont::Bold);
  heading->addWidget(title_, 1);
  QStringList periods;
  for (TimePeriod p : {TimePeriod::weekly, TimePeriod::monthly, TimePeriod::quarterly, TimePeriod::halfYearly}) {
    periods << periodLabel(p);
  }
  chip_ = new PeriodChip(theme_, periods, static_cast<int>(period), [this](int index) {
    container_.notifier(cashFlowChartPeriodProvider).setPeriod(static_cast<TimePeriod>(index));
  });
  heading->addWidget(chip_);
  column->addLayout(heading);
  if (empty_) {
    column->addWidget(new QuellEmptyState(theme_, catalogueText(l10n_.noCashFlowData()),
                                          catalogueText(l10n_.monitorCashFlowMessage()),
                                          QuellEmptyState::Options{{}, {}, QuellEmptyState::Variant::simple}),
                      1);
    face_->showContent(content);
    return;
  }
  column->addSpacing(16);
  axisTop_ = chartAxisTop(all);
  chart_ = pairedBarChart(theme_, {labels, inflow, outflow, kInflowColour, kOutflowColour, axisTop_, false, {}},
                          &inflowBars_, &outflowBars_);
  chartKey_ = key;
  chartLabels_ = labels;
  chart_->setFixedHeight(200);
  column->addWidget(chart_);
  column->addSpacing(16);
  auto* legend = new QHBoxLayout;
  legend->addStretch(1);
  legend->addWidget(legendDot(kInflowColour));
  legend->addSpacing(4);
  legend->addWidget(reportText(catalogueText(l10n_.inflow()), theme_.textTheme.bodySmall, theme_.colors.onSurface));
  legend->addSpacing(16);
  legend->addWidget(legendDot(kOutflowColour));
  legend->addSpacing(4);
  legend->addWidget(reportText(catalogueText(l10n_.outflow()), theme_.textTheme.bodySmall, theme_.colors.onSurface));
  legend->addStretch(1);
  column->addLayout(legend);
  face_->showContent(content);
}

bool CashFlowAnalysisCard::updateBars(const CashFlowKey& key, const std::vector<CashFlowPoint>& points) {
  if (chart_ == nullptr || !chartKey_ || *chartKey_ != key || inflowBars_ == nullptr || outflowBars_ == nullptr ||
      points.size() != static_cast<size_t>(chartLabels_.size())) {
    return false;
  }
  std::vector<double> all;
  all.reserve(points.size() * 2);
  for (size_t i = 0; i < points.size(); ++i) {
    if (qtText(points[i].label) != chartLabels_[static_cast<qsizetype>(i)]) return false;
    all.push_back(points[i].inflow);
    all.push_back(points[i].outflow);
  }
  if (chartIsEmpty(all)) return false;
  for (size_t i = 0; i < points.size(); ++i) {
    const auto at = static_cast<qsizetype>(i);
    if (inflowBars_->at(at) != points[i].inflow) inflowBars_->replace(at, points[i].inflow);
    if (outflowBars_->at(at) != points[i].outflow) outflowBars_->replace(at, points[i].outflow);
  }
  const double top = chartAxisTop(all);
  if (top != axisTop_) {
    axisTop_ = top;
    for (QAbstractAxis* axis : chart_->chart()->axes(Qt::Vertical)) axis->setRange(0, axisTop_);
  }
  return true;
}

}  // namespace quellix::app
