#include "app/pos/pos_screen.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "app/kit/app_icons.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_search_field.h"
#include "app/pos/batch_selector_dialog.h"
#include "app/pos/cart_pane.h"
#include "app/pos/pos_dialog_parts.h"
#include "app/pos/product_delegate.h"
#include "app/pos/product_grid_model.h"
#include "app/pos/product_view.h"
#include "app/pos/unit_selection_dialog.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/product_search_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/pos/pos_money.h"
#include "core/screens/pos/pos_view_mode.h"
#include "core/screens/pos/product_availability.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

POSScreen::POSScreen(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme), l10n_(l10n) {
  setObjectName(QStringLiteral("POSScreen"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* productPane = new QWidget;
  productPane->setObjectName(QStringLiteral("posProducts"));
  setWidgetStyleSheet(
      productPane,
      QStringLiteral("#posProducts { background: %1; }").arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  productPane->setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(productPane);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);

  auto* searchBar = new QHBoxLayout;
  search_ = new QuellSearchField(theme, qtText(l10n.searchProductsHint()), [this](const QString& text) {
    container_.notifier(productSearchQueryProvider).setState(text.toStdString());
  });
  // The search text outlives the screen; the field shows what still filters the products.
  search_->input()->setText(QString::fromStdString(container_.read(productSearchQueryProvider)));
  searchBar->addWidget(search_, 1);
  searchBar->addSpacing(12);
  gridButton_ = new QToolButton;
  gridButton_->setObjectName(QStringLiteral("gridMode"));
  gridButton_->setIcon(appIcon(QStringLiteral("layout-grid"), ThemeStyle::color(theme.colors.onSurface)));
  listButton_ = new QToolButton;
  listButton_->setObjectName(QStringLiteral("listMode"));
  listButton_->setIcon(appIcon(QStringLiteral("list"), ThemeStyle::color(theme.colors.onSurface)));
  auto* modes = new QButtonGroup(this);
  for (QToolButton* button : {gridButton_, listButton_}) {
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIconSize({20, 20});
    modes->addButton(button);
    searchBar->addWidget(button);
  }
  connect(gridButton_, &QToolButton::clicked, this,
          [this] { container_.notifier(posViewModeProvider).setState(PosViewMode::grid); });
  connect(listButton_, &QToolButton::clicked, this,
          [this] { container_.notifier(posViewModeProvider).setState(PosViewMode::list); });
  column->addLayout(searchBar);

  area_ = new QStackedLayout;
  column->addLayout(area_, 1);
  model_ = new ProductGridModel(this);
  delegate_ = new ProductDelegate(theme, l10n, *model_, this);
  view_ = new ProductView(delegate_);
  view_->setModel(model_);
  loading_ = new QuellLoadingState(theme);
  error_ = new QuellErrorState(theme, {});
  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = appIcon(QStringLiteral("package"), ThemeStyle::color(theme.colors.primary));
  empty_ = new QuellEmptyState(theme, qtText(l10n.noProductsAvailable()), qtText(l10n.addProductsToSell()), emptyOptions);
  for (QWidget* page : {static_cast<QWidget*>(view_), loading_, error_, empty_}) area_->addWidget(page);
  connect(view_, &ProductView::clicked, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    const StockBadge badge = model_->badge(index.row());
    if (badge.canTap()) handleProductTap(model_->product(index.row()), badge.available);
  });

  cart_ = new CartPane(container, theme, l10n);
  row->addWidget(productPane, 3);
  row->addWidget(cart_, 2);

  subscriptions_.push_back(container_.listen(filteredProductListProvider,
                                             [this](const AsyncValue<ProductSelection>&) { showProducts(); }));
  subscriptions_.push_back(container_.listen(cartProvider, [this](const CartState&) { refreshBadges(); }));
  subscriptions_.push_back(container_.listen(posViewModeProvider, [this](const PosViewMode&) { showMode(); }));
  subscriptions_.push_back(container_.listen(currencyProvider, [this](const std::string& code) {
    delegate_->setMoney(posMoneyFormat(code));
    view_->viewport()->update();
  }));
  delegate_->setMoney(posMoneyFormat(container_.read(currencyProvider)));
  showMode();
  refreshBadges();
  showProducts();
}

void POSScreen::setPaymentHandler(std::function<void(double)> handler) { cart_->setPaymentHandler(std::move(handler)); }

void POSScreen::showProducts() {
  const AsyncValue<ProductSelection>& list = container_.read(filteredProductListProvider);
  if (list.hasError()) {
    model_->setProducts({});
    static_cast<QuellErrorState*>(error_)->messageLabel()->setText(PosDialogParts::errorText(list.error()));
    area_->setCurrentWidget(error_);
    return;
  }
  const std::string search = container_.read(debouncedProductSearchProvider);
  const ProductSelection* products = list.valueOrNull();
  ProductSelection first;
  if (products == nullptr) {
    // The whole list is still being read (the first time): its first screenful meanwhile, which
    // the rest then joins below. A search waits for the whole list.
    if (search.empty()) {
      try {
        first = container_.read(firstProductsProvider);
      } catch (const std::exception&) {
        // The whole list's read tells the failure.
      }
    }
    if (first.empty()) {
      model_->setProducts({});
      area_->setCurrentWidget(loading_);
      return;
    }
    products = &first;
  }
  const bool same = products->index() != nullptr && products->index() == model_->products().index() &&
                    search == shownSearch_ && products->size() == model_->products().size();
  // A new snapshot of the same products (after a sale), or the whole list after its first
  // screenful, keeps the grid where it is.
  const bool refreshed = !same && search == shownSearch_ && model_->refreshProducts(*products);
  if (!same && !refreshed) model_->setProducts(*products);
  shownSearch_ = search;
  area_->setCurrentWidget(products->empty() ? empty_ : static_cast<QWidget*>(view_));
  // The answer to a new search starts at its top, not where the last one was scrolled to.
  const std::string query = container_.read(productSearchQueryProvider);
  if (query != shownQuery_) view_->scrollToTop();
  shownQuery_ = query;
}

void POSScreen::showMode() {
  const PosViewMode mode = container_.read(posViewModeProvider);
  gridButton_->setChecked(mode == PosViewMode::grid);
  listButton_->setChecked(mode == PosViewMode::list);
  view_->setMode(mode);
}

void POSScreen::refreshBadges() { model_->setAvailability(ProductAvailability::of(container_.read(cartProvider))); }

void POSScreen::handleProductTap(const Product& product, double available) {
  const PosViewMode mode = view_->mode();
  if (!product.secondaryUnit) {
    pickBatch(product, product.unit, mode);
    return;
  }
  QPointer<POSScreen> self(this);
  UnitSelectionDialog::open(this, theme_, product, available, *container_.read(orgMoneyFormattersProvider),
                            [self, product, mode](std::optional<std::string> unit) {
                              if (self && unit) self->pickBatch(product, *unit, mode);
                            });
}

void POSScreen::pickBatch(const Product& product, const std::string& unit, PosViewMode mode) {
  const auto family = availableBatchesProvider(product.id);
  const AsyncValue<std::vector<StockEntry>>& batches = container_.read(family);
  if (batches.isLoading() && !batches.hasError()) {
    // Wait for the list, once; a later tap replaces this wait.
    QPointer<POSScreen> self(this);
    batchWait_ = container_.listen(family, [self, product, unit, mode](const AsyncValue<std::vector<StockEntry>>& value) {
      if (!self || (value.isLoading() && !value.hasError())) return;
      QTimer::singleShot(0, self, [self, product, unit, mode] {
        if (!self) return;
        self->batchWait_.cancel();
        self->pickBatch(product, unit, mode);
      });
    });
    return;
  }
  CartNotifier& cart = container_.notifier(cartProvider);
  const std::vector<StockEntry>* list = batches.valueOrNull();
  if (list == nullptr || list->empty()) {
    // No batches to choose from: the cart draws the stock by its own rule, and refuses quietly
    // what the stock cannot cover.
    cart.addProduct(product, unit);
    return;
  }
  // The card or row tapped is gone: the screen was closed or switched between grid and list.
  if (!isVisible() || view_->mode() != mode) return;
  BatchChoice::Options options;
  options.requiredQuantity = unit == product.unit ? 1.0 : product.conversionFactor.value_or(1.0);
  options.mode = BatchChoice::Mode::singleBatch;
  options.reservedQuantities = container_.read(reservedQuantitiesProvider);
  const auto autoLines = cart.getAutoBatchQuantitiesByProduct();
  const auto it = autoLines.find(product.id);
  options.autoBatchQuantity = it == autoLines.end() ? 0 : it->second;
  QPointer<POSScreen> self(this);
  BatchSelectorDialog::open(this, container_, theme_, product, std::move(options),
                            [self, product, unit](std::optional<std::vector<BatchSelection>> picks) {
                              if (!self || !picks || picks->empty()) return;
                              self->container_.notifier(cartProvider).addProduct(product, unit, *picks);
                            });
}

}  // namespace quellix::app
