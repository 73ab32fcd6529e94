#include "app/dashboard/activity_log_card.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/dashboard/activity_list_model.h"
#include "app/dashboard/activity_row_delegate.h"
#include "app/dashboard/activity_rows.h"
#include "app/dashboard/dashboard_text.h"
#include "app/kit/dashboard_card_title.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/refresh_when_shown.h"
#include "app/kit/watermark_panel.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/dashboard_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/sync_tasks.h"

namespace quellix::app {

namespace {
constexpr int kListMinHeight = 200;
constexpr int kListMaxHeight = 400;
}  // namespace

ActivityLogCard::ActivityLogCard(ProviderContainer& container, AppRouter& router, const ThemeData& theme,
                                 const AppLocalizations& l10n, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("activityLogCard"));
  auto* content = new WatermarkPanel(QStringLiteral("clipboard-list"), theme.colors.primary, 0.5);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  viewAll_ = new QPushButton(catalogueText(l10n.viewAll()));
  viewAll_->setObjectName(QStringLiteral("viewAllActivities"));
  viewAll_->setFlat(true);
  viewAll_->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(
      viewAll_,
      QStringLiteral(
          "QPushButton { color: %1; background: transparent; border: none; padding: 4px 8px; font-weight: 600; }")
          .arg(ThemeStyle::cssColor(theme.colors.primary)));
  connect(viewAll_, &QPushButton::clicked, this, [&router] { router.push("/dashboard/recent-activities"); });
  column->addWidget(new DashboardCardTitle(theme, catalogueText(l10n.todaysActivity()), viewAll_));

  // The stack on a widget of its own: a stacked layout nested in another reports the list's
  // natural height, not the fixed one it is given, and the card would be laid out lower than it.
  auto* stackHost = new QWidget;
  stackHost->setObjectName(QStringLiteral("activityStack"));
  stack_ = new QStackedLayout(stackHost);
  loading_ = new QuellLoadingState(theme);
  error_ = dashboardErrorLabel(theme);
  QuellEmptyState::Options emptyOptions;
  emptyOptions.variant = QuellEmptyState::Variant::simple;
  empty_ = new QuellEmptyState(theme, catalogueText(l10n.noTransactionsToday()),
                               catalogueText(l10n.transactionActivityMessage()), emptyOptions);
  empty_->setMinimumHeight(kListMinHeight);
  model_ = new ActivityListModel(this);
  ActivityRowDelegate::Look look;
  look.icon = QStringLiteral("clipboard-list");
  look.iconColour = theme.colors.primary;
  list_ = ActivityRowDelegate::makeView(theme, look, model_);
  list_->setObjectName(QStringLiteral("activityList"));
  for (QWidget* page : {loading_, static_cast<QWidget*>(error_), empty_, static_cast<QWidget*>(list_)}) stack_->addWidget(page);
  column->addWidget(stackHost);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new QuellCard(theme, content));

  shownRefresh_ = new RefreshWhenShown(this, [this] { refresh(); });
  subscriptions_.push_back(container_.listen(dashboardProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgMoneyFormattersProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgDateFormattersProvider, [this](const auto&) { refresh(); }));
  refresh();
}

QWidget* ActivityLogCard::currentView() const { return stack_->currentWidget(); }

void ActivityLogCard::refresh() {
  if (shownRefresh_->holdBack()) return;
  const AsyncValue<DashboardData>& data = container_.read(dashboardProvider);
  if (data.hasError()) {
    error_->setText(QStringLiteral("Error: ") + QString::fromStdString(sync_tasks::messageOf(data.error())));
    error_->setFixedHeight(kListMinHeight);
    stack_->setCurrentWidget(error_);
    return;
  }
  const DashboardData* figures = data.valueOrNull();
  if (figures == nullptr) {
    loading_->setFixedHeight(kListMinHeight);
    stack_->setCurrentWidget(loading_);
    return;
  }
  if (figures->recentEntries.empty()) {
    model_->setRows({});
    stack_->setCurrentWidget(empty_);
    return;
  }
  model_->setRows(activityRows(figures->recentEntries, *container_.read(orgDateFormattersProvider),
                               *container_.read(orgMoneyFormattersProvider), {.datePattern = "MMM dd, HH:mm"}));
  int height = 0;
  for (int row = 0; row < model_->rowCount(); ++row) height += list_->sizeHintForRow(row);
  list_->setFixedHeight(std::clamp(height + 2, kListMinHeight, kListMaxHeight));
  stack_->setCurrentWidget(list_);
}

}  // namespace quellix::app
