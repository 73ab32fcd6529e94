#include "app/dashboard/daily_summary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

#include "app/dashboard/daybook_dialog.h"
#include "app/dashboard/summary_card.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/refresh_when_shown.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/dashboard_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/dashboard/daily_summary_rules.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {
constexpr int kWideHeight = 140;
constexpr int kSummaryStripHeight = 130;
}  // namespace

DailySummary::DailySummary(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                           QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme), l10n_(l10n) {
  setObjectName(QStringLiteral("dailySummary"));
  stack_ = new QStackedLayout(this);
  loading_ = new QuellLoadingState(theme);
  error_ = new QLabel(catalogueText(l10n.errorLoadingData()));
  error_->setAlignment(Qt::AlignCenter);
  applyKitText(error_, theme.textTheme.bodyMedium, std::nullopt, theme.colors.error);

  figures_ = new QWidget;
  auto* figuresLayout = new QVBoxLayout(figures_);
  figuresLayout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(false);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetStyleSheet(
      scroll_,
      QStringLiteral(
          "QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
  row_ = new QWidget;
  rowLayout_ = new QHBoxLayout(row_);
  rowLayout_->setContentsMargins(0, 0, 0, 0);
  figuresLayout->addWidget(scroll_);

  cards_[0] = new SummaryCard(theme, catalogueText(l10n.todaysRevenue()), QStringLiteral("banknote"),
                              theme.customColors.success, [this] { openRevenueDaybook(); });
  cards_[1] = new SummaryCard(theme, catalogueText(l10n.todaysExpenses()), QStringLiteral("wallet"), theme.colors.error,
                              [this] { openExpenseDaybook(); });
  cards_[2] = new SummaryCard(theme, catalogueText(l10n.todaysNetProfit()), QStringLiteral("trending-up"),
                              theme.customColors.info, {});
  // In their places before the row goes into its scroll area (see fillScrolledPage).
  for (QWidget* page : {loading_, static_cast<QWidget*>(error_), figures_}) stack_->addWidget(page);
  for (SummaryCard* card : cards_) rowLayout_->addWidget(card);
  scroll_->setWidget(row_);
  setFixedHeight(kWideHeight);
  arrange(false);

  shownRefresh_ = new RefreshWhenShown(this, [this] { refresh(); });
  subscriptions_.push_back(container_.listen(dashboardProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgMoneyFormattersProvider, [this](const auto&) { refresh(); }));
  refresh();
}

void DailySummary::refresh() {
  if (shownRefresh_->holdBack()) return;
  const AsyncValue<DashboardData>& data = container_.read(dashboardProvider);
  if (data.hasError()) {
    stack_->setCurrentWidget(error_);
    return;
  }
  const DashboardData* figures = data.valueOrNull();
  if (figures == nullptr) {
    stack_->setCurrentWidget(loading_);
    return;
  }
  const std::shared_ptr<const OrgMoneyFormatters> money = container_.read(orgMoneyFormattersProvider);
  cards_[0]->setValue(QString::fromStdString(money->format(figures->todayIncome)), theme_.customColors.success);
  cards_[1]->setValue(QString::fromStdString(money->format(figures->todayExpense)), theme_.colors.error);
  cards_[2]->setValue(QString::fromStdString(money->format(figures->todayNet)),
                      isLoss(figures->todayNet) ? theme_.customColors.warning : theme_.customColors.info);
  stack_->setCurrentWidget(figures_);
}

void DailySummary::openRevenueDaybook() {
  const DashboardData* figures = container_.read(dashboardProvider).valueOrNull();
  if (figures == nullptr) return;
  DaybookDialog::show(this, container_, theme_, l10n_, TransactionCategory::sale, figures->incomeEntries,
                      catalogueText(l10n_.todaysRevenue()), figures->todayIncome);
}

void DailySummary::openExpenseDaybook() {
  const DashboardData* figures = container_.read(dashboardProvider).valueOrNull();
  if (figures == nullptr) return;
  DaybookDialog::show(this, container_, theme_, l10n_, TransactionCategory::expense, figures->expenseEntries,
                      catalogueText(l10n_.todaysExpenses()), figures->todayExpense);
}

void DailySummary::arrange(bool strip) {
  strip_ = strip;
  const int available = width();
  if (strip) {
    const int cardWidth = summaryStripCardWidth(available);
    rowLayout_->setSpacing(12);
    for (SummaryCard* card : cards_) card->setFixedSize(cardWidth, kSummaryStripHeight);
    row_->setFixedSize(3 * cardWidth + 2 * 12, kSummaryStripHeight);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFixedHeight(kSummaryStripHeight + scroll_->horizontalScrollBar()->sizeHint().height());
  } else {
    rowLayout_->setSpacing(16);
    const int cardWidth = std::max(0, (available - 2 * 16) / 3);
    for (SummaryCard* card : cards_) card->setFixedSize(cardWidth, kWideHeight);
    row_->setFixedSize(std::max(available, 0), kWideHeight);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(kWideHeight);
  }
}

void DailySummary::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(!isWideSummaryRow(width()));
}

}  // namespace quellix::app
