#include "app/transactions/global_transactions_screen.h"

#include <QLabel>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_pagination.h"
#include "app/kit/quell_search_field.h"
#include "app/kit/segmented_tab_bar.h"
#include "app/kit/tab_selection_controller.h"
#include "app/theme/theme_style.h"
#include "app/transactions/transaction_details_dialog.h"
#include "app/transactions/transaction_group_delegate.h"
#include "app/transactions/transaction_group_model.h"
#include "app/kit/view_parts.h"
#include "core/accounting/transaction_list_providers.h"
#include "core/screens/dashboard/recent_activity_pages.h"
#include "core/l10n/app_localizations.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/local_storage_service.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

}  // namespace

GlobalTransactionsScreen::GlobalTransactionsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), state_(context.container->read(localStorageServiceProvider)->clock().now()) {
  setObjectName(QStringLiteral("GlobalTransactionsScreen"));
  const ThemeData& theme = *context_.theme;
  const Parts::StateBody body = Parts::stateBody(this, theme);
  body_ = body.stack;
  noOrganization_ = body.text;
  noOrganization_->setText(QStringLiteral("No Organization Selected"));

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);
  tabs_ = new TabSelectionController(GlobalTransactionsState::kTabCount, this);
  column->addWidget(new SegmentedTabBar(theme,
                                        {QStringLiteral("All Transactions"), QStringLiteral("Sales"),
                                         QStringLiteral("Purchases"), QStringLiteral("Expenses"),
                                         QStringLiteral("Vouchers")},
                                        tabs_));
  search_ = new QuellSearchField(theme, Parts::text(context_.l10n->search()), [this](const QString& text) {
    state_.onSearchInput(text.toStdString(), now());
    watchPage();
  });
  column->addWidget(search_);

  stack_ = new QStackedLayout;
  loading_ = new QuellLoadingState(theme);
  auto* error = new QuellErrorState(theme, {});
  error_ = error;
  errorText_ = error->messageLabel();
  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = appIcon(QStringLiteral("arrow-left-right"), ThemeStyle::color(theme.colors.primary));
  const auto noneTexts = GlobalTransactionsState::emptyTexts(false);
  auto* empty = new QuellEmptyState(theme, Parts::text(noneTexts.title), Parts::text(noneTexts.message), emptyOptions);
  empty_ = empty;
  emptyTitle_ = empty->titleLabel();
  emptyMessage_ = empty->messageLabel();
  model_ = new TransactionGroupModel(this);
  list_ = new TappableListView;
  list_->setObjectName(QStringLiteral("transactionList"));
  list_->setModel(model_);
  list_->setItemDelegate(new TransactionGroupDelegate(theme, *model_, list_));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  connect(list_, &TappableListView::rowTapped, this, [this](int row, QPoint, QRect) { tapRow(row); });
  for (QWidget* view : {loading_, error_, empty_, static_cast<QWidget*>(list_)}) stack_->addWidget(view);
  column->addLayout(stack_, 1);

  QuellPagination::Options barOptions;
  barOptions.onPageChanged = [this](int page) { choosePage(page); };
  barOptions.itemsPerPage = GlobalTransactionsState::kPageSize;
  pagination_ = new QuellPagination(theme, barOptions);
  pagination_->setVisible(false);
  column->addWidget(pagination_);
  body_->addWidget(content);

  connect(tabs_, &TabSelectionController::indexChanged, this, [this](int tab) {
    if (!state_.onTabSettled(tab, now())) return;
    search_->input()->clear();  // reports the empty text, which keeps the search cleared
    watchPage();
  });
  orgWatch_ = context_.container->listen(currentOrgIdProvider,
                                         [this](const std::optional<std::string>&) { followOrganization(); });
  formatWatches_.push_back(context_.container->listen(
      orgMoneyFormattersProvider, [this](const std::shared_ptr<const OrgMoneyFormatters>&) { showPage(); }));
  formatWatches_.push_back(context_.container->listen(
      orgDateFormattersProvider, [this](const std::shared_ptr<const OrgDateFormatters>&) { showPage(); }));
  followOrganization();
}

GlobalTransactionsScreen::~GlobalTransactionsScreen() = default;

DateTime GlobalTransactionsScreen::now() const {
  return context_.container->read(localStorageServiceProvider)->clock().now();
}

QWidget* GlobalTransactionsScreen::shownView() const { return stack_->currentWidget(); }

void GlobalTransactionsScreen::followOrganization() {
  orgId_ = context_.container->read(currentOrgIdProvider);
  body_->setCurrentIndex(orgId_ ? 2 : 1);
  watchPage();
}

// The count does not depend on the page, so it is keyed by page 1: a page turn keeps the count
// already computed instead of counting the whole books again. The new watches are made before
// the old ones go, so a value still wanted is never dropped in between.
GlobalTransactionQuery GlobalTransactionsScreen::countQuery() const {
  GlobalTransactionQuery query = state_.queryOf(*orgId_);
  query.page = 1;
  return query;
}

void GlobalTransactionsScreen::watchPage() {
  if (!orgId_) {
    pageWatch_.cancel();
    countWatch_.cancel();
    return;
  }
  pageWatch_ = context_.container->listen(globalTransactionsProvider(state_.queryOf(*orgId_)),
                                          [this](const AsyncValue<std::vector<GlobalTransactionItem>>&) { showPage(); });
  countWatch_ = context_.container->listen(globalTransactionsCountProvider(countQuery()),
                                           [this](const AsyncValue<int64_t>&) { showPage(); });
  showPage();
}

void GlobalTransactionsScreen::choosePage(int page) {
  state_.onPageChosen(page, now());
  watchPage();
}

void GlobalTransactionsScreen::showPage() {
  if (!orgId_) return;
  ProviderContainer& container = *context_.container;
  const GlobalTransactionQuery query = state_.queryOf(*orgId_);
  const AsyncValue<std::vector<GlobalTransactionItem>>& page = container.read(globalTransactionsProvider(query));
  const AsyncValue<int64_t>& count = container.read(globalTransactionsCountProvider(countQuery()));

  if (const int64_t* total = count.valueOrNull(); total && !count.hasError()) {
    const int pages = GlobalTransactionsState::pageCount(*total);
    pagination_->setPages(state_.currentPage(), pages);
    pagination_->setTotalItems(*total);
    pagination_->setVisible(pages > 1);
  } else {
    pagination_->setVisible(false);
  }

  if (page.hasError()) {
    errorText_->setText(Parts::text(page.errorMessage()));
    stack_->setCurrentWidget(error_);
    return;
  }
  const std::vector<GlobalTransactionItem>* rows = page.valueOrNull();
  if (rows == nullptr) {
    // The next search's page is on its way: the rows of the last one stay until it is in.
    if (stack_->currentWidget() != list_) stack_->setCurrentWidget(loading_);
    return;
  }
  if (rows->empty()) {
    const auto texts = GlobalTransactionsState::emptyTexts(!state_.searchQuery().empty());
    emptyTitle_->setText(Parts::text(texts.title));
    emptyMessage_->setText(Parts::text(texts.message));
    model_->setRows({});
    stack_->setCurrentWidget(empty_);
    return;
  }
  const auto money = container.read(orgMoneyFormattersProvider);
  const auto dates = container.read(orgDateFormattersProvider);
  const DateTime current = now();
  const DateTime today = current.toLocal().startOfDay();
  std::vector<TransactionGroupModel::Row> shown;
  for (const TransactionDayGroup& group : GlobalTransactionsState::groupByDate(*rows)) {
    TransactionGroupModel::Row heading;
    heading.isHeading = true;
    heading.day = group.date;
    heading.dayOfMonth = group.date.toLocal().day();
    heading.isToday = group.date == today;
    heading.expanded = state_.isExpanded(group.date);
    heading.heading = Parts::text(dayHeading(group.date, current, *dates));
    heading.countText = Parts::text(GlobalTransactionsState::transactionCountText(group.items.size()));
    heading.total = Parts::text(money->format(group.totalAmount));
    shown.push_back(heading);
    if (!heading.expanded) continue;
    for (const GlobalTransactionItem& item : group.items) {
      TransactionGroupModel::Row row;
      row.item = item;
      row.party = Parts::text(item.partyName);
      row.amount = Parts::text(money->format(item.amount));
      row.typeLabel = Parts::text(item.typeLabel);
      row.detail = Parts::text(item.documentNumber + " • " + dates->formatDate(item.date, "yyyy-MM-dd HH:mm"));
      shown.push_back(std::move(row));
    }
  }
  model_->setRows(std::move(shown));
  stack_->setCurrentWidget(list_);
}

QuellDialogOverlay* GlobalTransactionsScreen::tapRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return nullptr;
  const TransactionGroupModel::Row& tapped = model_->row(row);
  if (tapped.isHeading) {
    state_.toggle(tapped.day);
    showPage();
    return nullptr;
  }
  return TransactionDetailsDialog::open(this, context_, tapped.item);
}

}  // namespace quellix::app
