#include "app/transactions/global_transactions_screen.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/quell_search_field.h"
#include "app/kit/segmented_tab_bar.h"
#include "app/kit/tab_selection_controller.h"
#include "app/kit/transaction_list_page.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/transactions/transaction_details_dialog.h"
#include "app/transactions/transaction_group_delegate.h"
#include "app/transactions/transaction_group_model.h"
#include "core/accounting/transaction_list_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/dashboard/recent_activity_pages.h"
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
  search_ = new QuellSearchField(
      theme, QStringLiteral("Search by Ref Number, Name or Type..."),
      [this](const QString& text) {
        state_.onSearchInput(text.toStdString(), now());
        watchPage();
      },
      nullptr, /*showClear=*/true);
  search_->setClearSize(20);
  column->addWidget(search_);

  model_ = new TransactionGroupModel(this);
  const auto noneTexts = GlobalTransactionsState::emptyTexts(false);
  TransactionListPage::Options pageOptions;
  pageOptions.listName = QStringLiteral("transactionList");
  pageOptions.emptyIcon = appIcon(QStringLiteral("arrow-left-right"), ThemeStyle::color(theme.colors.primary));
  pageOptions.emptyTitle = Parts::text(noneTexts.title);
  pageOptions.emptyMessage = Parts::text(noneTexts.message);
  pageOptions.itemsPerPage = GlobalTransactionsState::kPageSize;
  pageOptions.onPageChanged = [this](int page) { choosePage(page); };
  page_ = new TransactionListPage(theme, model_, pageOptions);
  page_->list()->setItemDelegate(new TransactionGroupDelegate(theme, *model_, page_->list()));
  // Headings and cards differ in height, and cards of a day in motion take part of theirs.
  page_->list()->setUniformItemSizes(false);
  connect(page_->list(), &TappableListView::rowTapped, this, [this](int row, QPoint, QRect) { tapRow(row); });
  column->addWidget(page_, 1);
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

GlobalTransactionsScreen::~GlobalTransactionsScreen() { stopMotions(); }

DateTime GlobalTransactionsScreen::now() const {
  return context_.container->read(localStorageServiceProvider)->clock().now();
}

QWidget* GlobalTransactionsScreen::shownView() const { return page_->shownView(); }
QWidget* GlobalTransactionsScreen::emptyView() const { return page_->emptyView(); }
QWidget* GlobalTransactionsScreen::errorView() const { return page_->errorView(); }
QLabel* GlobalTransactionsScreen::emptyTitle() const { return page_->emptyTitle(); }
TappableListView* GlobalTransactionsScreen::list() const { return page_->list(); }
QuellPagination* GlobalTransactionsScreen::pagination() const { return page_->pagination(); }

void GlobalTransactionsScreen::followOrganization() {
  orgId_ = context_.container->read(currentOrgIdProvider);
  body_->setCurrentIndex(orgId_ ? 2 : 1);
  watchPage();
  prepareSearch();
}

void GlobalTransactionsScreen::prepareSearch() {
  if (!orgId_) return;
  // The search texts are read on a worker while the list opens, not when the first key is typed
  // (on large books that read is most of a tenth of a second). Nothing comes back from it.
  ProviderContainer& container = *context_.container;
  Scheduler* scheduler = container.read(localStorageServiceProvider)->scheduler();
  if (scheduler == nullptr) return;
  scheduler->runInBackground(
      [service = container.read(globalTransactionsServiceProvider), orgId = *orgId_] { service->prepareSearch(orgId); },
      nullptr);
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
  // A new search, page, tab or organisation sets the open days anew, without motion.
  stopMotions();
  if (!orgId_) {
    pageWatch_.cancel();
    countWatch_.cancel();
    unsearchedPageWatch_.cancel();
    unsearchedCountWatch_.cancel();
    unsearchedQuery_.reset();
    return;
  }
  pageWatch_ = context_.container->listen(globalTransactionsProvider(state_.queryOf(*orgId_)),
                                          [this](const AsyncValue<std::vector<GlobalTransactionItem>>&) { showPage(); });
  countWatch_ = context_.container->listen(globalTransactionsCountProvider(countQuery()),
                                           [this](const AsyncValue<int64_t>&) { showPage(); });
  GlobalTransactionQuery unsearched = countQuery();
  unsearched.searchQuery.reset();
  if (unsearched != unsearchedQuery_) {
    unsearchedQuery_ = unsearched;
    unsearchedPageWatch_ = context_.container->listen(globalTransactionsProvider(unsearched),
                                                      [](const AsyncValue<std::vector<GlobalTransactionItem>>&) {});
    unsearchedCountWatch_ =
        context_.container->listen(globalTransactionsCountProvider(unsearched), [](const AsyncValue<int64_t>&) {});
  }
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

  page_->showCount(count, state_.currentPage(), &GlobalTransactionsState::pageCount);
  const std::vector<GlobalTransactionItem>* rows = page_->rowsOf(page, {}, /*keepRowsWhileLoading=*/true);
  if (rows == nullptr) return;
  if (rows->empty()) {
    const auto texts = GlobalTransactionsState::emptyTexts(!state_.searchQuery().empty());
    model_->setRows({});
    page_->showEmpty(Parts::text(texts.title), Parts::text(texts.message));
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
    const auto motion = motions_.find(group.date.microsecondsSinceEpoch());
    const bool moving = motion != motions_.end();
    const double reveal = moving ? motion->second.reveal->currentValue().toDouble() : (heading.expanded ? 1.0 : 0.0);
    heading.turn = moving ? motion->second.turn->currentValue().toDouble() : (heading.expanded ? 1.0 : 0.0);
    heading.heading = Parts::text(dayHeading(group.date, current, *dates));
    heading.countText = Parts::text(GlobalTransactionsState::transactionCountText(group.items.size()));
    heading.total = Parts::text(money->format(group.totalAmount));
    shown.push_back(heading);
    // A closing day keeps its cards until they have folded away.
    if (!heading.expanded && !moving) continue;
    for (const GlobalTransactionItem& item : group.items) {
      TransactionGroupModel::Row row;
      row.item = item;
      row.reveal = reveal;
      row.party = Parts::text(item.partyName);
      row.amount = Parts::text(money->format(item.amount));
      row.typeLabel = Parts::text(item.typeLabel);
      row.detail = Parts::text(item.documentNumber + " • " + dates->formatDate(item.date, "yyyy-MM-dd HH:mm"));
      shown.push_back(std::move(row));
    }
  }
  // A key typed shows the page it had until the search's page and count are in, and each of the
  // two arriving shows it again: rows that are the same are not reset, so the list keeps its
  // layout and is not painted anew.
  if (shown != model_->rows()) model_->setRows(std::move(shown));
  page_->showList();
}

QuellDialogOverlay* GlobalTransactionsScreen::tapRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return nullptr;
  const TransactionGroupModel::Row& tapped = model_->row(row);
  if (tapped.isHeading) {
    const DateTime day = tapped.day;
    state_.toggle(day);
    animateSection(day, state_.isExpanded(day));
    showPage();
    return nullptr;
  }
  return TransactionDetailsDialog::open(this, context_, tapped.item);
}

QVariantAnimation* GlobalTransactionsScreen::sectionAnimation(const DateTime& day) const {
  const auto motion = motions_.find(day.microsecondsSinceEpoch());
  return motion == motions_.end() ? nullptr : motion->second.reveal;
}

QVariantAnimation* GlobalTransactionsScreen::chevronAnimation(const DateTime& day) const {
  const auto motion = motions_.find(day.microsecondsSinceEpoch());
  return motion == motions_.end() ? nullptr : motion->second.turn;
}

// Opening and closing start from where the day stands, so a second tap mid-way turns it back.
void GlobalTransactionsScreen::animateSection(const DateTime& day, bool open) {
  const int64_t key = day.microsecondsSinceEpoch();
  SectionMotion& motion = motions_[key];
  const double closedOrOpen = open ? 0.0 : 1.0;
  const double revealFrom = motion.reveal ? motion.reveal->currentValue().toDouble() : closedOrOpen;
  const double turnFrom = motion.turn ? motion.turn->currentValue().toDouble() : closedOrOpen;
  const auto make = [this, key, day](int ms) {
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, key, day] {
      const auto found = motions_.find(key);
      if (found == motions_.end()) return;
      model_->setMotion(day, found->second.reveal->currentValue().toDouble(),
                        found->second.turn->currentValue().toDouble());
    });
    connect(animation, &QVariantAnimation::finished, this, [this, key] { endMotion(key); });
    return animation;
  };
  if (!motion.reveal) motion.reveal = make(kSectionMs);
  if (!motion.turn) motion.turn = make(kChevronMs);
  for (auto [animation, from] : {std::pair{motion.reveal, revealFrom}, std::pair{motion.turn, turnFrom}}) {
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(open ? 1.0 : 0.0);
    animation->start();
  }
}

void GlobalTransactionsScreen::endMotion(int64_t key) {
  const auto motion = motions_.find(key);
  if (motion == motions_.end()) return;
  if (motion->second.reveal->state() == QAbstractAnimation::Running ||
      motion->second.turn->state() == QAbstractAnimation::Running) {
    return;
  }
  motion->second.reveal->deleteLater();
  motion->second.turn->deleteLater();
  motions_.erase(motion);
  showPage();
}

void GlobalTransactionsScreen::stopMotions() {
  for (auto& [key, motion] : motions_) {
    for (QVariantAnimation* animation : {motion.reveal, motion.turn}) {
      animation->disconnect(this);
      animation->stop();
      animation->deleteLater();
    }
  }
  motions_.clear();
}

}  // namespace quellix::app
