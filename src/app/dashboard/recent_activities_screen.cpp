#include "app/dashboard/recent_activities_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dashboard/activity_list_model.h"
#include "app/dashboard/activity_row_delegate.h"
#include "app/dashboard/activity_rows.h"
#include "app/dashboard/dashboard_text.h"
#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/theme/theme_style.h"
#include "core/accounting/dashboard_providers.h"
#include "core/screens/dashboard/recent_activity_pages.h"
#include "core/state/runtime_providers.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/sync_tasks.h"
#include "core/util/clock.h"

namespace quellix::app {

namespace {

RecentActivityParams recentPageKey(int page) { return {page, kRecentActivitiesPageSize}; }

QToolButton* pagerButton(const ThemeData& theme, const QString& icon, const QString& name) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(appIcon(icon, ThemeStyle::color(theme.colors.onSurface)));
  button->setIconSize({20, 20});
  return button;
}

}  // namespace

RecentActivitiesScreen::RecentActivitiesScreen(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme) {
  setObjectName(QStringLiteral("RecentActivitiesScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  stack_ = new QStackedLayout;
  column->addLayout(stack_, 1);
  loading_ = new QuellLoadingState(theme);
  error_ = dashboardErrorLabel(theme);
  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = appIcon(QStringLiteral("clipboard-list"), ThemeStyle::color(theme.colors.primary));
  auto* emptyHolder = new QWidget;
  auto* emptyLayout = new QVBoxLayout(emptyHolder);
  emptyLayout->setContentsMargins(16, 16, 16, 16);
  emptyLayout->addStretch(1);
  emptyLayout->addWidget(new QuellEmptyState(theme, QStringLiteral("No Activities"),
                                             QStringLiteral("No activities in the last 7 days"), emptyOptions));
  emptyLayout->addStretch(1);
  empty_ = emptyHolder;

  listPage_ = new QWidget;
  auto* listColumn = new QVBoxLayout(listPage_);
  listColumn->setContentsMargins(16, 16, 16, 0);
  listColumn->setSpacing(0);
  model_ = new ActivityListModel(this);
  ActivityRowDelegate::Look look;
  look.icon = QStringLiteral("clipboard-list");
  look.iconColour = theme.customColors.brandBlue;
  look.iconSize = 20;
  look.circle = 40;
  look.amountSize = 15;
  look.verticalPadding = 0;
  look.onCard = true;
  list_ = ActivityRowDelegate::makeView(theme, look, model_);
  list_->setObjectName(QStringLiteral("recentActivitiesList"));
  listColumn->addWidget(list_, 1);

  pager_ = new QWidget;
  pager_->setObjectName(QStringLiteral("recentActivitiesPager"));
  auto* pagerRow = new QHBoxLayout(pager_);
  pagerRow->setContentsMargins(16, 8, 16, 8);
  pagerRow->addStretch(1);
  previous_ = pagerButton(theme, QStringLiteral("chevron-left"), QStringLiteral("previousPage"));
  next_ = pagerButton(theme, QStringLiteral("chevron-right"), QStringLiteral("nextPage"));
  pagerLabel_ = new QLabel;
  applyKitText(pagerLabel_, theme.textTheme.bodyMedium, 600, theme.colors.onSurface);
  pagerRow->addWidget(previous_);
  pagerRow->addSpacing(8);
  pagerRow->addWidget(pagerLabel_);
  pagerRow->addSpacing(8);
  pagerRow->addWidget(next_);
  pagerRow->addStretch(1);
  connect(previous_, &QToolButton::clicked, this, [this] { setPage(page_ - 1); });
  connect(next_, &QToolButton::clicked, this, [this] { setPage(page_ + 1); });
  listColumn->addWidget(pager_);

  for (QWidget* view : {loading_, static_cast<QWidget*>(error_), empty_, listPage_}) stack_->addWidget(view);

  subscriptions_.push_back(container_.listen(recentActivitiesCountProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgDateFormattersProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgMoneyFormattersProvider, [this](const auto&) { refresh(); }));
  watchPage();
}

QWidget* RecentActivitiesScreen::currentView() const { return stack_->currentWidget(); }

void RecentActivitiesScreen::setPage(int page) {
  if (page < 1 || page == page_) return;
  page_ = page;
  watchPage();
}

void RecentActivitiesScreen::watchPage() {
  pageSubscription_ = container_.listen(recentActivitiesPageProvider(recentPageKey(page_)), [this](const auto&) { refresh(); });
  refresh();
}

void RecentActivitiesScreen::refresh() {
  // The count's failures only leave one page.
  const AsyncValue<int64_t>& count = container_.read(recentActivitiesCountProvider);
  const int64_t* counted = count.hasError() ? nullptr : count.valueOrNull();
  pageCount_ = recentActivityPageCount(counted != nullptr ? std::optional<int64_t>(*counted) : std::nullopt);
  pager_->setVisible(pageCount_ > 1);
  pagerLabel_->setText(QString::fromStdString(pagerText(page_, pageCount_)));
  previous_->setEnabled(canGoToPreviousPage(page_));
  next_->setEnabled(canGoToNextPage(page_, pageCount_));

  const AsyncValue<std::vector<JournalEntry>>& entries = container_.read(recentActivitiesPageProvider(recentPageKey(page_)));
  if (entries.hasError()) {
    error_->setText(QStringLiteral("Error: ") + QString::fromStdString(sync_tasks::messageOf(entries.error())));
    stack_->setCurrentWidget(error_);
    return;
  }
  const std::vector<JournalEntry>* list = entries.valueOrNull();
  if (list == nullptr) {
    stack_->setCurrentWidget(loading_);
    return;
  }
  if (showsNoActivities(page_, list->empty())) {
    model_->setRows({});
    stack_->setCurrentWidget(empty_);
    return;
  }
  const std::shared_ptr<const OrgDateFormatters> dates = container_.read(orgDateFormattersProvider);
  const std::shared_ptr<const OrgMoneyFormatters> money = container_.read(orgMoneyFormattersProvider);
  const DateTime now = container_.read(clockProvider)->now();
  std::vector<ActivityListRow> rows;
  rows.reserve(list->size() + 7);
  for (const ActivityDayGroup& group : groupEntriesByDay(*list)) {
    ActivityListRow heading;
    heading.heading = true;
    heading.title = QString::fromStdString(dayHeading(group.day, now, *dates));
    rows.push_back(std::move(heading));
    for (const JournalEntry& entry : group.entries) rows.push_back(activityRow(entry, *dates, *money, {.datePattern = "HH:mm"}));
  }
  model_->setRows(std::move(rows));
  stack_->setCurrentWidget(listPage_);
}

}  // namespace quellix::app
