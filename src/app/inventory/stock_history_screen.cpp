/*
 * Builds the history page once and then keeps it in step with a single StockHistory object, which
 * holds the filters, the page and the loaded rows. Buttons, chips, the product popup and the
 * pagination call that object and do not change the widgets themselves. Its onChanged callback
 * runs redraw(), which rebuilds the chips, selects one page of the stack, refills the list model
 * and updates the pagination. The delegate keeps a reference to the same object, so the history
 * must exist before the delegate and the list must stop painting before it goes.
 */
#include "app/inventory/stock_history_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/inventory/product_filter_popup.h"
#include "app/inventory/product_form_kit.h"
#include "app/inventory/stock_history_delegate.h"
#include "app/inventory/stock_history_model.h"
#include "app/inventory/wrap_layout.h"
#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_pagination.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/inventory/inventory_providers.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/storage_providers.h"
#include "core/util/clock.h"
#include "core/util/logger.h"

namespace quellix::app {

namespace {

using Kit = ProductFormKit;


// The order here is the order of the chips after "All Types"; a type that is not listed gets no
// chip.
constexpr StockEntryType kHistoryTypes[] = {StockEntryType::openingStock, StockEntryType::purchase,
                                            StockEntryType::sale,         StockEntryType::adjustment,
                                            StockEntryType::returnIn,     StockEntryType::returnOut,
                                            StockEntryType::transfer,     StockEntryType::damage};

// The widget comes back without a parent, so the caller has to add it to a layout to give it an
// owner. Its layout must stay a QHBoxLayout, because callers cast to that type to add a stretch.
QWidget* flowRow(int spacing) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return row;
}

}  // namespace

// The order matters here: the history is created before the delegate that refers to it, and
// loading starts last, when the widgets that redraw() touches all exist.
InventoryHistoryScreen::InventoryHistoryScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("InventoryHistoryScreen"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  ProviderContainer& container = *context_.container;
  auto loader = std::make_shared<StockHistoryLoader>(container.read(localStorageServiceProvider),
                                                     container.read(inventoryServiceProvider));
  // The closure shares ownership of the loader, so the loader lives for as long as a copy of the
  // closure does.
  history_ = std::make_unique<StockHistory>(
      [loader](const StockHistoryQuery& query) { return loader->load(query); }, *container.read(schedulerProvider));
  const ThemeData& theme = *context_.theme;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);

  // Actions, right-aligned.
  auto* actions = flowRow(8);
  static_cast<QHBoxLayout*>(actions->layout())->addStretch(1);
  CustomButton::Options clearOptions;
  clearOptions.type = ButtonType::text;
  clearOptions.icon = appIcon(QStringLiteral("x"), ThemeStyle::color(theme.colors.primary));
  clearOptions.onPressed = [this] { history_->clearFilters(); };
  clearButton_ = new CustomButton(theme, QStringLiteral("Clear Filters"), clearOptions);
  clearButton_->setObjectName(QStringLiteral("clearFilters"));
  actions->layout()->addWidget(clearButton_);
  auto* dateButton = new QToolButton;
  dateButton->setObjectName(QStringLiteral("dateRange"));
  dateButton->setAutoRaise(true);
  dateButton->setIcon(appIcon(QStringLiteral("calendar-range"), ThemeStyle::color(theme.colors.onSurface)));
  dateButton->setIconSize({22, 22});
  dateButton->setToolTip(QStringLiteral("Filter by date range"));
  connect(dateButton, &QToolButton::clicked, this, [this] { pickRange(); });
  actions->layout()->addWidget(dateButton);
  column->addWidget(actions);

  // The type chips and the product menu.
  auto* filters = flowRow(8);
  chips_ = new QWidget;
  // The chips wrap onto more lines rather than squeezing their labels.
  auto* chipRow = new WrapLayout(8, chips_);
  chipRow->setContentsMargins(0, 0, 0, 0);
  QSizePolicy chipsPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Marks the height as depending on the width, since a narrower row needs more lines of chips.
  chipsPolicy.setHeightForWidth(true);
  chips_->setSizePolicy(chipsPolicy);
  // The stretch of 1 gives the chips the free width, while the filter button beside them keeps its
  // own size.
  static_cast<QHBoxLayout*>(filters->layout())->addWidget(chips_, 1);
  productButton_ = new QToolButton;
  productButton_->setObjectName(QStringLiteral("productFilter"));
  productButton_->setAutoRaise(true);
  productButton_->setIcon(appIcon(QStringLiteral("funnel"), ThemeStyle::color(theme.colors.onSurface)));
  productButton_->setIconSize({22, 22});
  productButton_->setToolTip(QStringLiteral("Filter by product"));
  connect(productButton_, &QToolButton::clicked, this, [this] { showProductMenu(); });
  filters->layout()->addWidget(productButton_);
  column->addWidget(filters);
  // Starts empty; rebuildActiveFilters() fills it and decides whether it is shown.
  active_ = new QWidget;
  column->addWidget(active_);

  stack_ = new QStackedLayout;
  column->addLayout(stack_, 1);
  loading_ = new QuellLoadingState(theme);
  auto* errorPanel = new QWidget;
  auto* errorColumn = new QVBoxLayout(errorPanel);
  auto* errorIcon = new QLabel;
  errorIcon->setPixmap(appIconPixmap(QStringLiteral("circle-alert"), ThemeStyle::color(theme.colors.error), 48));
  errorColumn->addStretch(1);
  errorColumn->addWidget(errorIcon, 0, Qt::AlignHCenter);
  error_ = new QuellErrorState(theme, {});
  // Adding the label to this column makes errorPanel its parent. redraw() relies on that: it
  // reaches the stack page through error_->parentWidget(), so another widget between the two would
  // break the switch.
  errorColumn->addWidget(error_);
  CustomButton::Options retryOptions;
  retryOptions.type = ButtonType::secondary;
  retryOptions.onPressed = [this] { history_->reload(); };
  auto* retry = new CustomButton(theme, QStringLiteral("Retry"), retryOptions);
  retry->setObjectName(QStringLiteral("retry"));
  errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
  errorColumn->addStretch(1);
  model_ = new StockHistoryModel(this);
  delegate_ = new StockHistoryDelegate(theme, *history_, *model_, this);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("movements"));
  list_->setModel(model_);
  list_->setItemDelegate(delegate_);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Headings, movement cards and the closing spacer are different kinds of row, so the view must
  // ask the delegate for the size of each instead of reusing the first one.
  list_->setUniformItemSizes(false);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lays the rows out again when the view is resized, so that their geometry follows the new
  // width.
  list_->setResizeMode(QListView::Adjust);
  setWidgetStyleSheet(list_, QStringLiteral("QListView { background: transparent; border: none; }"));
  empty_ = new QWidget;
  for (QWidget* page : {loading_, errorPanel, static_cast<QWidget*>(list_), empty_}) stack_->addWidget(page);

  QuellPagination::Options pageOptions;
  // Takes the page size from StockHistory so that the bar counts pages by the same number the
  // history uses.
  pageOptions.itemsPerPage = static_cast<int>(StockHistory::kPageSize);
  pageOptions.onPageChanged = [this](int page) { history_->goToPage(page); };
  pagination_ = new QuellPagination(theme, pageOptions);
  column->addWidget(pagination_);

  // The callback is set before reload(), so no change reported by the first load is missed. The
  // direct redraw() gives the page a defined state before that load starts.
  history_->onChanged = [this] { redraw(); };
  rebuildChips();
  redraw();
  history_->reload();
}

// This body runs first, then members such as history_ are destroyed, and QWidget deletes the child
// widgets last. The list therefore outlives the history for a moment, and taking its model away
// leaves it no rows to paint.
InventoryHistoryScreen::~InventoryHistoryScreen() {
  // The delegate reads the history while painting; nothing may paint once it is gone.
  history_->onChanged = nullptr;
  list_->setModel(nullptr);
}

QWidget* InventoryHistoryScreen::content() const { return stack_->currentWidget(); }

// Replaces the chips instead of updating them, because the icon tint, colours and font weight of
// each depend on whether it is selected. The selection is read from the history, so a chip's
// checked state follows the filter and not the click.
void InventoryHistoryScreen::rebuildChips() {
  const ThemeData& theme = *context_.theme;
  QLayout* layout = Kit::emptied(chips_);
  auto chip = [&](const QString& label, const QString& icon, bool selected, std::function<void()> onPressed) {
    auto* button = new QPushButton(label);
    button->setObjectName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setCheckable(true);
    button->setChecked(selected);
    if (!icon.isEmpty()) {
      button->setIcon(appIcon(icon, ThemeStyle::color(selected ? theme.colors.onPrimary : theme.colors.onSurface)));
      button->setIconSize({16, 16});
    }
    // The border of an unselected chip takes the theme's outline colour, or the divider colour
    // when the theme has no outline, at an opacity of 0.4.
    setWidgetStyleSheet(
        button,
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 16px; "
                       "padding: 6px 12px; font-weight: %4; }")
            .arg(ThemeStyle::cssColor(selected ? theme.colors.primary : theme.colors.surfaceContainer),
                 ThemeStyle::cssColor(selected ? theme.colors.onPrimary : theme.colors.onSurface),
                 ThemeStyle::cssColor(selected ? theme.colors.primary
                                               : withOpacity(theme.colors.outline.value_or(theme.divider), 0.4)),
                 selected ? QStringLiteral("600") : QStringLiteral("400")));
    // The queued call has this screen as its context object, so Qt drops it if the screen is
    // destroyed before the event loop gets to it.
    connect(button, &QPushButton::clicked, this, [this, onPressed = std::move(onPressed)] {
      // The chips are rebuilt by the change: leave the click's handler first.
      QMetaObject::invokeMethod(this, onPressed, Qt::QueuedConnection);
    });
    layout->addWidget(button);
  };
  const std::optional<StockEntryType>& selected = history_->selectedType();
  chip(QStringLiteral("All Types"), {}, !selected, [this] { history_->selectType(std::nullopt); });
  // An empty optional is unequal to any type, so without a type filter just "All Types" is
  // checked. With sale selected, the sale chip is checked and "All Types" is not.
  for (StockEntryType type : kHistoryTypes) {
    chip(qtText(StockHistory::typeLabel(type)), StockHistoryDelegate::typeIcon(type), selected == type,
         [this, type] { history_->selectType(type); });
  }
}

// Builds one removable chip for the product and one for the date range, as far as they are set.
// The selected type gets none here, since the type chips already show it.
void InventoryHistoryScreen::rebuildActiveFilters() {
  const ThemeData& theme = *context_.theme;
  QLayout* layout = Kit::emptied(active_);
  const auto range = history_->range();
  const std::optional<Product>& product = history_->selectedProduct();
  active_->setVisible(history_->hasFilter());
  // The old chips are gone by now, so returning here leaves the bar empty instead of adding a row
  // that holds nothing but a stretch.
  if (!product && !range) return;
  auto* row = flowRow(8);
  auto chip = [&](const QString& name, const QString& label, std::function<void()> onDelete) {
    auto* holder = new QFrame;
    // The name is also the selector in the style sheet below, which keeps the background and
    // radius on this frame and off the label and button inside it. It must therefore be usable as
    // a style sheet identifier.
    holder->setObjectName(name);
    setWidgetStyleSheet(holder, QStringLiteral("QFrame#%1 { background: %2; border-radius: 14px; }")
                                    .arg(name, ThemeStyle::cssColor(theme.colors.surfaceContainer)));
    auto* chipRow = new QHBoxLayout(holder);
    chipRow->setContentsMargins(12, 4, 4, 4);
    chipRow->addWidget(Kit::label(label, theme.textTheme.bodySmall, 500, theme.colors.onSurface));
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("remove"));
    remove->setAutoRaise(true);
    remove->setIcon(appIcon(QStringLiteral("circle-x"), ThemeStyle::color(theme.colors.error)));
    // Removing the filter rebuilds this bar and deletes the very button that was clicked, so the
    // call is queued until its click handler has returned.
    connect(remove, &QToolButton::clicked, this,
            [this, onDelete = std::move(onDelete)] { QMetaObject::invokeMethod(this, onDelete, Qt::QueuedConnection); });
    chipRow->addWidget(remove);
    row->layout()->addWidget(holder);
  };
  if (product) {
    chip(QStringLiteral("productChip"), QStringLiteral("Product: ") + qtText(product->name),
         [this] { history_->removeProduct(); });
  }
  if (range) {
    const auto dates = context_.container->read(orgDateFormattersProvider);
    chip(QStringLiteral("dateChip"), qtText(StockHistory::rangeText(range->first, range->second, *dates)),
         [this] { history_->removeRange(); });
  }
  // The stretch takes the remaining width and keeps the chips at the left at their natural size.
  static_cast<QHBoxLayout*>(row->layout())->addStretch(1);
  layout->addWidget(row);
}

// The title and message are asked from the history each time, so redraw() calls this before it
// shows the empty page; text built for an earlier state would otherwise stay.
void InventoryHistoryScreen::rebuildEmpty() {
  QLayout* layout = Kit::emptied(empty_);
  QuellEmptyState::Options options;
  options.icon = appIcon(QStringLiteral("package"), ThemeStyle::color(context_.theme->colors.primary));
  options.variant = QuellEmptyState::Variant::card;
  auto* state = new QuellEmptyState(*context_.theme, qtText(history_->emptyTitle()), qtText(history_->emptyMessage()), options);
  state->setObjectName(QStringLiteral("emptyState"));
  layout->addWidget(state);
}

// Brings the widgets in line with the history's present state. The tests run in order of priority:
// loading hides an earlier error, an error hides rows that are still held, and the empty page
// appears when none of the three applies. While loading or on an error the list model is left as
// it was, since its page is hidden.
void InventoryHistoryScreen::redraw() {
  clearButton_->setVisible(history_->hasFilter());
  rebuildChips();
  rebuildActiveFilters();
  if (history_->loading()) {
    stack_->setCurrentWidget(loading_);
  } else if (history_->error()) {
    // The member is declared as a plain QWidget, and the cast holds because the constructor
    // creates it as a QuellErrorState.
    static_cast<QuellErrorState*>(error_)->messageLabel()->setText(
        qtText(shownReadFailureText(history_->failure(), *context_.l10n)));
    stack_->setCurrentWidget(error_->parentWidget());
  } else if (!history_->rows().empty()) {
    const auto dates = context_.container->read(orgDateFormattersProvider);
    // The delegate is constructed without formatters, so it gets them before the model receives
    // rows that need painting. Reading them on each redraw picks up the formatters that are
    // current.
    delegate_->setFormatters(dates, context_.container->read(orgMoneyFormattersProvider));
    std::vector<StockHistoryModel::Item> items;
    // Flattens the groups into list rows. Two days with the movements {0, 1} and {2} become
    // heading, 0, 1, heading, 2, spacer: six rows. Headings and the spacer also carry row 0, which
    // is a filler, so a reader must check their flags before using the row number.
    for (const StockHistory::DayGroup& group : history_->groups(*dates)) {
      items.push_back({true, qtText(group.day), 0});
      for (size_t row : group.rows) items.push_back({false, {}, row});
    }
    items.push_back({false, {}, 0, true});  // free space below the last card
    model_->setItems(std::move(items));
    stack_->setCurrentWidget(list_);
  } else {
    // The old items hold positions in an earlier result, so they are dropped when there are no
    // rows left to point at.
    model_->setItems({});
    rebuildEmpty();
    stack_->setCurrentWidget(empty_);
  }
  // Stands outside the branches above, so showsPagination() alone decides whether the bar is
  // visible, whichever page of the stack is shown.
  if (history_->showsPagination()) {
    pagination_->setTotalItems(history_->totalCount());
    pagination_->setPages(static_cast<int>(history_->page()), static_cast<int>(history_->pageCount()));
    pagination_->show();
  } else {
    pagination_->hide();
  }
}

// Opens the picker with the two ends of the current range, or with no dates when none is set. An
// empty result leaves the range filter as it was.
void InventoryHistoryScreen::pickRange() {
  ProviderContainer& container = *context_.container;
  const auto range = history_->range();
  const DateTime now = container.read(clockProvider)->now();
  const std::optional<DatePickFlow::Range> picked = DatePickerUtils::showQuellDateRangePicker(
      this, container, DateTime::local(2020, 1, 1), range ? std::optional(range->first) : std::nullopt,
      range ? std::optional(range->second) : std::nullopt, now);
  if (picked) history_->setRange(picked->start, picked->end);
}

void InventoryHistoryScreen::showProductMenu() {
  // Every product is offered, a page at a time: a menu of the whole catalogue would build one
  // item per product before it could open.
  ProviderContainer& container = *context_.container;
  // Read once when the menu opens and copied into the closure, so all pages and searches of one
  // popup use the same orgId.
  const std::optional<std::string> orgId = container.read(currentOrgIdProvider);
  auto inventory = container.read(inventoryServiceProvider);
  // The closure holds its own copies and does not touch the screen. Without an orgId it returns no
  // products and makes no request; a std::exception is logged and also ends as an empty page, so
  // it does not reach the popup.
  auto fetch = [inventory, orgId](int64_t page, const std::optional<std::string>& search) -> std::vector<Product> {
    if (!orgId) return {};
    try {
      return inventory->getProductsPaginated(*orgId, page, search);
    } catch (const std::exception& error) {
      Logger::warning(std::string("The product filter could not read the products: ") + error.what());
      return {};
    }
  };
  auto* popup = new ProductFilterPopup(*context_.theme, *context_.l10n, std::move(fetch), this);
  // An empty optional is passed on unchanged, so the popup can report a choice without a product.
  // The callback captures this screen, which is also the popup's parent.
  popup->onChosen = [this](std::optional<Product> product) { history_->selectProduct(std::move(product)); };
  popup->openBelow(productButton_);
}

}  // namespace quellix::app
