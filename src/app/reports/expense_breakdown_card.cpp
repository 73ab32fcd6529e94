#include "app/reports/expense_breakdown_card.h"

#include <QBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "app/kit/qt_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/refresh_when_shown.h"
#include "app/kit/watermark_panel.h"
#include "app/reports/chart_helpers.h"
#include "app/reports/expense_ring_chart.h"
#include "app/reports/report_widgets.h"
#include "app/shell/catalogue_text.h"
#include "core/accounting/dashboard_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {
constexpr int kExpenseBoxHeight = 300;
constexpr int kLegendDot = 12;
}

ExpenseBreakdownCard::ExpenseBreakdownCard(ProviderContainer& container, const ThemeData& theme,
                                           const AppLocalizations& l10n, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme), l10n_(l10n) {
  setObjectName(QStringLiteral("ExpenseBreakdownCard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* panel = new WatermarkPanel(QStringLiteral("wallet"), theme.colors.primary, 0.5);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(16, 16, 16, 16);
  face_ = new AsyncFace(theme, false);
  face_->setMinimumHeight(kExpenseBoxHeight);
  panelLayout->addWidget(face_);
  layout->addWidget(new QuellCard(theme, panel, QuellCard::Options{QMargins(0, 0, 0, 0), {}, {}, {}, {}}));
  shownRefresh_ = new RefreshWhenShown(this, [this] { refresh(); });
  subscriptions_.push_back(container_.listen(dashboardProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgMoneyFormattersProvider, [this](const auto&) { refresh(); }));
  refresh();
}

void ExpenseBreakdownCard::refresh() {
  if (shownRefresh_->holdBack()) return;
  const AsyncValue<DashboardData>& data = container_.read(dashboardProvider);
  legend_.clear();
  // New figures over a ring already shown grow in; a first ring, or one laid out anew for
  // another width, shows at once.
  growNext_ = ring_ != nullptr && data.hasValue();
  if (!data.hasValue()) ring_ = nullptr;
  if (data.hasError()) {
    breakdown_.reset();
    face_->showError(qtText(shownReadFailureText(data.error(), l10n_)));
    return;
  }
  if (!data.hasValue()) {
    breakdown_.reset();
    face_->showLoading();
    return;
  }
  breakdown_ = ExpenseBreakdown(data.value().monthExpenseByLedger);
  laidOut_ = false;
  layOut();
}

void ExpenseBreakdownCard::layOut() {
  if (!breakdown_) return;
  const bool wide = ExpenseBreakdown::isWideLayout(width());
  if (laidOut_ && wide == wide_) return;
  laidOut_ = true;
  wide_ = wide;
  legend_.clear();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (breakdown_->empty()) {
    ring_ = nullptr;
    column->addWidget(reportText(catalogueText(l10n_.expenseBreakdown()), theme_.textTheme.titleMedium,
                                 theme_.colors.onSurface, QFont::Bold));
    column->addWidget(new QuellEmptyState(theme_, catalogueText(l10n_.noExpensesYet()),
                                          catalogueText(l10n_.trackSpendingMessage()),
                                          QuellEmptyState::Options{{}, {}, QuellEmptyState::Variant::simple}),
                      1);
    face_->showContent(content);
    return;
  }
  column->addWidget(reportText(catalogueText(l10n_.thisMonthsExpenses()), theme_.textTheme.titleMedium,
                               theme_.colors.onSurface, QFont::Bold));
  column->addSpacing(16);
  std::vector<RingSection> sections;
  for (const ExpenseSlice& slice : breakdown_->slices()) {
    const std::optional<std::string> label = ExpenseBreakdown::sectionLabel(slice.percent);
    sections.push_back({slice.amount, slice.colour, label ? qtText(*label) : QString(),
                        ExpenseBreakdown::sectionRadius(slice.percent, wide)});
  }
  // Drawn by hand: a share above 15 % is a thicker section than the rest.
  auto* ring = new ExpenseRingChart(theme_, 40, wide ? 200 : 180);
  ring->setSections(std::move(sections));
  if (growNext_) ring->growAnimation()->start();
  growNext_ = false;
  ring_ = ring;
  const auto money = container_.read(orgMoneyFormattersProvider);
  // The rows keep their own heights, together in the middle of the legend's half: rows stretched
  // to the ring's height stood their dots far above their names.
  auto* legend = new QVBoxLayout;
  legend->setSpacing(8);
  legend->addStretch(1);
  for (const ExpenseSlice& slice : breakdown_->slices()) {
    auto* row = new QHBoxLayout;
    QLabel* name = reportText(qtText(slice.name), theme_.textTheme.bodyMedium, theme_.colors.onSurface);
    name->setObjectName(QStringLiteral("expenseLegendName"));
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The dot stands level with the first line of a name that wraps.
    auto* dotColumn = new QVBoxLayout;
    dotColumn->setContentsMargins(0, std::max(0, (name->fontMetrics().height() - kLegendDot) / 2), 0, 0);
    QLabel* dot = legendDot(slice.colour, kLegendDot);
    dot->setObjectName(QStringLiteral("expenseLegendDot"));
    dotColumn->addWidget(dot);
    dotColumn->addStretch(1);
    row->addLayout(dotColumn);
    row->addSpacing(8);
    row->addWidget(name, 1);
    row->addSpacing(4);
    QLabel* amount = reportText(qtText(money->compactFormat().format(slice.amount) + " " +
                                       ExpenseBreakdown::legendPercent(slice.percent)),
                                theme_.textTheme.bodyMedium, theme_.colors.onSurface, QFont::Bold);
    amount->setAlignment(Qt::AlignRight | Qt::AlignTop);
    row->addWidget(amount, 0, Qt::AlignTop);
    legend->addLayout(row);
    legend_.push_back(amount);
  }
  legend->addStretch(1);
  auto* body = new QBoxLayout(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  body->setSpacing(24);
  body->addWidget(ring, 1);
  body->addLayout(legend, 1);
  column->addLayout(body);
  face_->showContent(content);
}

void ExpenseBreakdownCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut();
}

ExpenseRingChart* ExpenseBreakdownCard::ring() const { return static_cast<ExpenseRingChart*>(ring_.data()); }

QStringList ExpenseBreakdownCard::legendTexts() const {
  QStringList out;
  for (QLabel* label : legend_) out << label->text();
  return out;
}

}  // namespace quellix::app
