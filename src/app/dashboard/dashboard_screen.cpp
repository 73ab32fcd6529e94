#include "app/dashboard/dashboard_screen.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dashboard/activity_log_card.h"
#include "app/dashboard/daily_summary.h"
#include "app/dashboard/notes_card.h"
#include "app/dashboard/quick_actions_card.h"
#include "app/dashboard/user_greet.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/update_banner.h"
#include "app/kit/update_dialog.h"
#include "app/reports/cash_flow_analysis_card.h"
#include "app/reports/expense_breakdown_card.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/platform/connectivity.h"
#include "core/platform/platform_providers.h"
#include "core/shell/update_providers.h"
#include "core/state/runtime_providers.h"
#include "core/util/logger.h"

namespace quellix::app {

namespace {

constexpr int kCardGap = 20;

QWidget* emptyCardSlot(const char* name, QWidget* parent) {
  auto* slot = new QWidget(parent);
  slot->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  return slot;
}

}  // namespace

DashboardScreen::DashboardScreen(ProviderContainer& container, AppRouter& router, const ThemeData& theme,
                                 const AppLocalizations& l10n, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme) {
  setObjectName(QStringLiteral("DashboardScreen"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("dashboardScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("dashboardContent"));
  setWidgetStyleSheet(content, QStringLiteral("QWidget#dashboardContent { background: %1; }")
                                   .arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  // The banner spans the page; the blocks under it are inset.
  pageLayout_ = new QVBoxLayout(content);
  pageLayout_->setContentsMargins(0, 0, 0, 0);
  pageLayout_->setSpacing(0);
  column_ = new QVBoxLayout;
  column_->setContentsMargins(16, 0, 16, 32);
  column_->setSpacing(0);
  pageLayout_->addLayout(column_);
  // The page's frame stands first and each block goes straight into its place: a block moved
  // into a new parent has the style sheets matched again, down to every widget it holds.
  scroll_->setWidget(content);
  outer->addWidget(scroll_);
  column_->addSpacing(16);
  // Each block is made inside the page's content, where it stays, so its widgets are styled once.
  greet_ = new UserGreet(container, theme, l10n, content);
  column_->addWidget(greet_);
  column_->addSpacing(20);
  summary_ = new DailySummary(container, theme, l10n, content);
  column_->addWidget(summary_);
  column_->addSpacing(20);
  quickActions_ = new QuickActionsCard(container, router, theme, l10n, content);
  column_->addWidget(quickActions_);
  column_->addSpacing(20);
  cards_ = new QGridLayout;
  cards_->setHorizontalSpacing(kCardGap);
  cards_->setVerticalSpacing(0);
  column_->addLayout(cards_);
  column_->addStretch(1);
  // The cards are made in the columns they stand in at this window's width: moved there later,
  // each card's widgets would be styled again.
  const int windowWidth = window() != nullptr && window() != this ? window()->width() : 1280;
  arranged_ = true;
  twoColumns_ = windowWidth >= kTwoColumnWindowWidth;
  QWidget* left = newCardColumn();
  QWidget* right = twoColumns_ ? newCardColumn() : nullptr;
  expenseSlot_ = emptyCardSlot("expenseBreakdownSlot", left);
  cashFlowSlot_ = emptyCardSlot("cashFlowSlot", left);
  expenseSlot_->layout()->addWidget(new ExpenseBreakdownCard(container, theme_, l10n, expenseSlot_));
  cashFlowSlot_->layout()->addWidget(new CashFlowAnalysisCard(container, theme_, l10n, cashFlowSlot_));
  notes_ = new NotesCard(container, theme, l10n, right != nullptr ? right : left);
  activity_ = new ActivityLogCard(container, router, theme, l10n, right != nullptr ? right : left);
  placeCards(left, right);

  // After the first frame, once per page.
  std::weak_ptr<bool> alive = alive_;
  QTimer::singleShot(0, this, [this, alive] {
    if (!alive.expired()) checkForUpdates();
  });
}

DashboardScreen::~DashboardScreen() { *alive_ = false; }

void DashboardScreen::arrangeCards(int windowWidth) {
  const bool two = windowWidth >= kTwoColumnWindowWidth;
  if (arranged_ && two == twoColumns_) return;
  arranged_ = true;
  twoColumns_ = two;
  // Each column is a holder of its own, with the gap under each card: the two columns keep
  // their own heights and both start at the top. Building the new holders takes the cards out
  // of the old ones, which then go.
  const QList<QWidget*> oldHolders = findChildren<QWidget*>(QStringLiteral("dashboardCardColumn"));
  for (int c = 0; c < cards_->columnCount(); ++c) cards_->setColumnStretch(c, 0);
  for (QWidget* holder : oldHolders) cards_->removeWidget(holder);
  QWidget* left = newCardColumn();
  placeCards(left, two ? newCardColumn() : nullptr);
  for (QWidget* holder : oldHolders) holder->deleteLater();
}

QWidget* DashboardScreen::newCardColumn() {
  // Made in the page, where it stays: the cards are styled once more as they move into it, not
  // a second time with it.
  auto* holder = new QWidget(cards_->parentWidget());
  holder->setObjectName(QStringLiteral("dashboardCardColumn"));
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kCardGap);
  return holder;
}

void DashboardScreen::placeCards(QWidget* left, QWidget* right) {
  const auto fill = [](QWidget* holder, std::initializer_list<QWidget*> cards) {
    auto* layout = static_cast<QVBoxLayout*>(holder->layout());
    for (QWidget* card : cards) layout->addWidget(card);
    layout->addStretch(1);
  };
  if (right != nullptr) {
    fill(left, {expenseSlot_, cashFlowSlot_});
    fill(right, {notes_, activity_});
    cards_->addWidget(left, 0, 0, Qt::AlignTop);
    cards_->addWidget(right, 0, 1, Qt::AlignTop);
    cards_->setColumnStretch(0, 1);
    cards_->setColumnStretch(1, 1);
  } else {
    fill(left, {expenseSlot_, notes_, cashFlowSlot_, activity_});
    cards_->addWidget(left, 0, 0, Qt::AlignTop);
    cards_->setColumnStretch(0, 1);
  }
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangeCards(window()->width());
}

void DashboardScreen::checkForUpdates() {
  if (updateCheckStarted_) return;
  updateCheckStarted_ = true;
  try {
    // Offline the check could only fail; it is not started.
    const std::shared_ptr<Connectivity> connectivity = container_.read(connectivityProvider);
    if (connectivity && connectivity->status() == ConnectivityStatus::offline) return;
    std::weak_ptr<bool> alive = alive_;
    container_.read(updateServiceProvider)
        ->checkForUpdatesInBackground(*container_.read(schedulerProvider), [this, alive](std::optional<AppUpdateInfo> info) {
          if (alive.expired() || !info) return;
          offerUpdate(*info);
        });
  } catch (const std::exception& error) {
    Logger::error(std::string("Error checking for updates on Dashboard: ") + error.what());
  }
}

void DashboardScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (heldOffer_) offerUpdate(*std::exchange(heldOffer_, std::nullopt));
}

void DashboardScreen::offerUpdate(const AppUpdateInfo& info) {
  if (!info.isNewer) return;
  if (!isVisible()) {
    heldOffer_ = info;
    return;
  }
  updateInfo_ = info;
  if (banner_ == nullptr) {
    banner_ = new UpdateBanner(theme_, info);
    pageLayout_->insertWidget(0, banner_);
  }
  UpdateDialog::open(this, info);
}

}  // namespace quellix::app
