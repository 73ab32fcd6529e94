/*
 * Builds the inventory home page and redraws two parts of it independently. The summary and
 * currency providers lead to showSummary, the product page and its count to showProducts. Search
 * text and page choices go into state_, which was given watchList as its callback; watchList
 * listens under the state's present keys and redraws the list. Both drawing methods read the
 * providers again instead of using the value handed to the listener, so one method can serve
 * several sources. They write straight to the child widgets, so the constructor creates those
 * first and calls showSummary and watchList last.
 */
#include "app/inventory/inventory_home_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/inventory/floating_add_button.h"
#include "app/inventory/inventory_load_error.h"
#include "app/inventory/product_list_model.h"
#include "app/inventory/product_list_view.h"
#include "app/inventory/summary_card_grid.h"
#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/eliding_label.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_pagination.h"
#include "app/kit/quell_search_field.h"
#include "app/kit/quell_section_header.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/inventory/inventory_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/screens/pos/pos_money.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/state/runtime_providers.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

namespace {

QString homeText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A stock action: a pill tinted with its colour, holding its icon and label in that colour.
QPushButton* stockActionChip(const QString& iconName, const QString& label, Argb colour) {
  auto* chip = new QPushButton(label);
  chip->setObjectName(QStringLiteral("stockActionChip"));
  chip->setIcon(appIcon(iconName, ThemeStyle::color(colour)));
  chip->setIconSize({18, 18});
  chip->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(
      chip, QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                           " padding: 8px 14px; font-size: 13px; font-weight: 500; }"
                           "QPushButton:hover { background: %4; }")
                .arg(ThemeStyle::cssColor(withOpacity(colour, 0.05)), ThemeStyle::cssColor(colour),
                     ThemeStyle::cssColor(withOpacity(colour, 0.30)), ThemeStyle::cssColor(withOpacity(colour, 0.12))));
  return chip;
}

}  // namespace

InventoryScreen::InventoryScreen(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  const ThemeData& theme = *context.theme;
  const AppLocalizations& l10n = *context.l10n;
  AppRouter* router = context.router;
  setObjectName(QStringLiteral("InventoryScreen"));
  // watchList draws into widgets created further down, so the callback must not run until the
  // constructor has built them; the first call is the explicit one at the end.
  state_ = std::make_unique<InventoryHomeState>(*context.container->read(schedulerProvider), [this] { watchList(); });

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("inventoryScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("inventoryPage"));
  // QScrollArea::setWidget turns on the page's own background fill, hence the transparent rule.
  // The id selector keeps the rule to this widget; without it the children would be matched too.
  setWidgetStyleSheet(page, QStringLiteral("#inventoryPage { background: transparent; }"));
  scroll->setWidget(page);
  scroll->viewport()->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);

  // The figures.
  const std::vector<SummaryFigure> figures = {
      {homeText(l10n.stockValue()), QStringLiteral("banknote"), theme.colors.primary, homeText(l10n.totalInventory()), {}},
      {homeText(l10n.expiringSoon()), QStringLiteral("clock"), theme.customColors.warning,
       homeText(l10n.itemsExpiring()), [router] { router->go("/inventory/expiring"); }},
      {homeText(l10n.lowStock()), QStringLiteral("trending-down"), theme.colors.error, homeText(l10n.belowThreshold()),
       [router] { router->go("/inventory/low-stock"); }},
      {homeText(l10n.productCatalog()), QStringLiteral("book-open"), theme.customColors.info,
       homeText(l10n.browseProducts()), [router] { router->go("/inventory/catalog"); }},
  };
  // The order of the figures is the index used for their values: showSummary writes 0, 1 and 2,
  // and 3 is written once, here. The stock value card has an empty callback, the other three open
  // a route.
  cards_ = new SummaryCardGrid(theme, figures);
  cards_->setValue(3, homeText(l10n.viewAll()));
  auto* summary = new QWidget;
  summaryArea_ = new QStackedLayout(summary);
  summaryLoading_ = new QuellLoadingState(theme);
  summaryLoading_->setFixedHeight(140);
  auto* errorState = new QuellErrorState(theme, {});
  summaryError_ = errorState->messageLabel();
  summaryError_->setTextFormat(Qt::PlainText);
  summaryErrorFace_ = errorState;
  summaryErrorFace_->setFixedHeight(140);
  summaryArea_->addWidget(cards_);
  summaryArea_->addWidget(summaryLoading_);
  summaryArea_->addWidget(summaryErrorFace_);
  column->addWidget(summary);
  column->addSpacing(24);

  column->addWidget(buildActions());
  column->addSpacing(12);
  column->addWidget(buildSearchBar());
  column->addSpacing(16);

  // The products.
  // A widget of its own holds the faces: a stacked layout nested straight into the column kept the
  // list's first height, so the page bar was laid out under the grown list and never seen.
  auto* listHolder = new QWidget;
  listArea_ = new QStackedLayout(listHolder);
  column->addWidget(listHolder);
  listLoading_ = new QuellLoadingState(theme);
  listLoading_->setMinimumHeight(200);
  ProviderContainer& container = *context.container;
  // container refers to the object behind context.container, so the captured reference stays good
  // after the constructor returns while that object lives. The provider is named without a key, so
  // the button doesn't depend on the page or search current when it was built.
  error_ = new InventoryLoadError(theme, homeText(l10n.retry()),
                                  [&container] { container.invalidate(paginatedProductsProvider); });
  error_->setMinimumHeight(260);
  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = appIcon(QStringLiteral("package"), ThemeStyle::color(theme.colors.primary));
  empty_ = new QuellEmptyState(theme, {}, {}, emptyOptions);
  // The message can quote the search text, which must appear as typed instead of being read as
  // markup.
  empty_->messageLabel()->setTextFormat(Qt::PlainText);
  list_ = new ProductListView(context, ProductTileMode::detail);
  // The page scrolls as one; the space under the last row keeps it clear of the floating button.
  list_->setFitsContents(true, 80);
  // The braces form an initializer list, whose elements must share one type; the casts bring the
  // different pointer types to QWidget*. listLoading_ comes first and so is the current face until
  // showProducts chooses.
  for (QWidget* face : {listLoading_, static_cast<QWidget*>(error_), static_cast<QWidget*>(empty_),
                        static_cast<QWidget*>(list_)}) {
    listArea_->addWidget(face);
  }
  // Page 1 of 1 with no items is only a starting value; showProducts sets the real figures before
  // it shows the bar. The page size comes from the state's constant, so the bar and the state
  // count with the same one.
  pagination_ = new QuellPagination(theme, {.currentPage = 1,
                                            .totalPages = 1,
                                            .onPageChanged = [this](int chosen) { choosePage(chosen); },
                                            .totalItems = 0,
                                            .itemsPerPage = static_cast<int>(InventoryHomeState::kPageSize)});
  pagination_->hide();
  column->addWidget(pagination_);
  column->addStretch(1);

  // The button's host is the screen, not the scrolled page, so it keeps its corner while the
  // content moves beneath it.
  add_ = new FloatingAddButton(theme, homeText(l10n.addProduct()), [router] { router->push("/inventory/create"); }, this);

  // The figures and the currency arrive separately, and a change of either must rewrite the stock
  // value, so both listeners run the same method.
  subscriptions_.push_back(
      container.listen(inventorySummaryProvider, [this](const AsyncValue<InventorySummary>&) { showSummary(); }));
  subscriptions_.push_back(container.listen(currencyProvider, [this](const std::string&) { showSummary(); }));
  showSummary();
  watchList();
}

// Members go in reverse order of declaration: count_, page_ and subscriptions_ before state_, and
// all of them before QWidget deletes the child widgets that the listeners write to.
InventoryScreen::~InventoryScreen() = default;

const std::vector<QuellCard*>& InventoryScreen::summaryCards() const { return cards_->cards(); }
const std::vector<ElidingLabel*>& InventoryScreen::summaryValues() const { return cards_->values(); }
bool InventoryScreen::cardsInOneRow() const { return cards_->inOneRow(); }

// Returns a box without a parent; the layout it is added to gives it one. It fills history_ and
// chips_ on the way, so it must run once only: a second call would append five more chips.
QWidget* InventoryScreen::buildActions() {
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  AppRouter* router = context_.router;
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* history = new CustomButton(theme, homeText(l10n.history()),
                                   {.onPressed = [router] { router->go("/inventory/history"); },
                                    .type = ButtonType::text,
                                    .icon = appIcon(QStringLiteral("history"), ThemeStyle::color(theme.colors.primary))});
  history->setObjectName(QStringLiteral("historyButton"));
  history_ = history;
  auto* header = new QuellSectionHeader(theme, homeText(l10n.stockActions()), {.trailingAction = history});
  TextStyle larger = theme.textTheme.titleLarge;
  QFont titleFont = ThemeStyle::font(larger);
  titleFont.setWeight(QFont::Bold);
  header->titleLabel()->setFont(titleFont);
  column->addWidget(header);

  struct Action {
    QString icon;
    std::string_view label;
    Argb colour;
    const char* target;
  };
  // chips_ takes this order, which the accessor in the header promises to its callers. Each label
  // is only a view, turned into a QString before the vector goes.
  const std::vector<Action> actions = {
      {QStringLiteral("receipt"), l10n.purchaseInvoice(), theme.colors.primary, "/inventory/purchase-invoice"},
      {QStringLiteral("shopping-cart"), l10n.purchase(), theme.customColors.success, "/inventory/entry?type=purchase"},
      {QStringLiteral("sliders-horizontal"), l10n.adjustment(), theme.customColors.warning, "/inventory/adjustment"},
      {QStringLiteral("undo-2"), l10n.purchaseReturn(), theme.colors.error, "/inventory/purchase-return"},
      {QStringLiteral("rotate-ccw"), l10n.salesReturn(), theme.customColors.info, "/inventory/sales-return"},
  };
  auto* strip = new QScrollArea;
  strip->setFrameShape(QFrame::NoFrame);
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  strip->setWidgetResizable(true);
  setWidgetStyleSheet(strip, QStringLiteral("QScrollArea { background: transparent; }"));
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("stockActions"));
  setWidgetStyleSheet(row, QStringLiteral("#stockActions { background: transparent; }"));
  auto* chips = new QHBoxLayout(row);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);
  for (const Action& action : actions) {
    QPushButton* chip = stockActionChip(action.icon, homeText(action.label), action.colour);
    // The click comes after actions is gone, so the lambda owns a copy of the route instead of
    // referring to the loop variable.
    const std::string target = action.target;
    connect(chip, &QPushButton::clicked, this, [router, target] { router->push(target); });
    chips->addWidget(chip);
    chips_.push_back(chip);
  }
  chips->addStretch(1);
  strip->setWidget(row);
  strip->viewport()->setAutoFillBackground(false);
  // Must follow the chips, since the size hint is taken from them. A row that asks for 36 px gives
  // a strip of 40 px, with the vertical scroll bar off.
  strip->setFixedHeight(row->sizeHint().height() + 4);
  column->addWidget(strip);
  return box;
}

QWidget* InventoryScreen::buildSearchBar() {
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  AppRouter* router = context_.router;
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  search_ = new QuellSearchField(theme, homeText(l10n.searchInventory()),
                                 [this](const QString& text) { state_->onSearchChanged(text.toStdString()); });
  row->addWidget(search_, 1);
  import_ = new QToolButton;
  import_->setObjectName(QStringLiteral("importExcel"));
  import_->setIcon(appIcon(QStringLiteral("upload"), ThemeStyle::color(theme.colors.onSecondaryContainer)));
  import_->setIconSize({20, 20});
  import_->setToolTip(homeText(l10n.importExcel()));
  import_->setCursor(Qt::PointingHandCursor);
  import_->setFixedSize(44, 44);
  setWidgetStyleSheet(import_, QStringLiteral("QToolButton { background: %1; border: none; border-radius: 12px; }"
                                              "QToolButton:hover { background: %2; }")
                                   .arg(ThemeStyle::cssColor(theme.colors.secondaryContainer),
                                        ThemeStyle::cssColor(withOpacity(theme.colors.secondaryContainer, 0.8))));
  connect(import_, &QToolButton::clicked, this, [router] { router->push("/inventory/import"); });
  row->addWidget(import_);
  return bar;
}

// Sets no page number on the bar itself: showProducts takes it from the state, so the bar shows
// the page the state holds.
void InventoryScreen::choosePage(int chosen) { state_->setPage(chosen); }

// The providers are keyed by what the state holds, so a changed state means other keys to listen
// under. Assigning to page_ and count_ replaces the earlier subscriptions instead of collecting
// them as subscriptions_ does. The direct showProducts call draws what the new keys hold at this
// moment, which may be a loading state.
void InventoryScreen::watchList() {
  ProviderContainer& container = *context_.container;
  page_ = container.listen(paginatedProductsProvider(state_->listKey()),
                           [this](const AsyncValue<std::vector<Product>>&) { showProducts(); });
  count_ = container.listen(productsCountProvider(state_->countKey()),
                            [this](const AsyncValue<int64_t>&) { showProducts(); });
  showProducts();
}

// Error is tested first, then a missing value as loading, and only a present value reaches the
// cards, so value is never null where it is read. The loading and error faces leave the old
// figures in the hidden cards.
void InventoryScreen::showSummary() {
  const AsyncValue<InventorySummary>& summary = context_.container->read(inventorySummaryProvider);
  if (summary.hasError()) {
    summaryError_->setText(QString::fromStdString(shownReadFailureText(summary.error(), *context_.l10n)));
    summaryArea_->setCurrentWidget(summaryErrorFace_);
    return;
  }
  const InventorySummary* value = summary.valueOrNull();
  if (value == nullptr) {
    summaryArea_->setCurrentWidget(summaryLoading_);
    return;
  }
  // Always two decimals with the currency's symbol, whatever the currency's own digits.
  const MoneyFormat money = posMoneyFormat(context_.container->read(currencyProvider));
  cards_->setValue(0, QString::fromStdString(money.format(value->totalValue)));
  cards_->setValue(1, QString::number(value->expiringCount));
  cards_->setValue(2, QString::number(value->lowStockCount));
  summaryArea_->setCurrentWidget(cards_);
}

void InventoryScreen::showProducts() {
  ProviderContainer& container = *context_.container;
  const AsyncValue<std::vector<Product>>& products = container.read(paginatedProductsProvider(state_->listKey()));
  const AsyncValue<int64_t>& count = container.read(productsCountProvider(state_->countKey()));
  // The bar needs a loaded count; while it loads or failed there is none.
  const int64_t* total = count.hasError() ? nullptr : count.valueOrNull();
  // Decided ahead of the returns below, so the bar depends on the count alone and can be visible
  // while the rows are loading or failed.
  if (total && InventoryHomeState::showsPagination(*total)) {
    pagination_->setTotalItems(*total);
    pagination_->setPages(static_cast<int>(state_->page()), static_cast<int>(InventoryHomeState::pageCount(*total)));
    pagination_->show();
  } else {
    pagination_->hide();
  }

  if (products.hasError()) {
    list_->setProducts({});
    error_->setMessage(QString::fromStdString(shownReadFailureText(products.error(), *context_.l10n)));
    listArea_->setCurrentWidget(error_);
    return;
  }
  const std::vector<Product>* rows = products.valueOrNull();
  if (rows == nullptr) {
    listArea_->setCurrentWidget(listLoading_);
    return;
  }
  if (rows->empty()) {
    list_->setProducts({});
    const AppLocalizations& l10n = *context_.l10n;
    // An empty result has two meanings. With no search applied the inventory itself has nothing to
    // show; with "milk" applied the title says there are no matches and the message is built from
    // that word.
    const std::string& search = state_->appliedSearch();
    empty_->titleLabel()->setText(homeText(search.empty() ? l10n.noProductsFound() : l10n.noMatchesFound()));
    empty_->messageLabel()->setText(search.empty() ? homeText(l10n.inventoryEmpty())
                                                   : QString::fromStdString(l10n.noProductsMatchingQuery(search)));
    listArea_->setCurrentWidget(empty_);
    return;
  }
  list_->setProducts(*rows);
  listArea_->setCurrentWidget(list_);
}

}  // namespace quellix::app
