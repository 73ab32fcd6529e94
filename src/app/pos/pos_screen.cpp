#include "app/pos/pos_screen.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_search_field.h"
#include "app/pos/batch_selector_dialog.h"
#include "app/pos/cart_pane.h"
#include "app/pos/product_delegate.h"
#include "app/pos/product_grid_model.h"
#include "app/pos/product_view.h"
#include "app/pos/unit_selection_dialog.h"
#include "app/theme/theme_style.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/product_search_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/pos/pos_money.h"
#include "core/pos/pos_view_mode.h"
#include "core/pos/product_availability.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

}  // namespace

POSScreen::POSScreen(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme), l10n_(l10n) {
  setObjectName(QStringLiteral("POSScreen"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* productPane = new QWidget;
  productPane->setObjectName(QStringLiteral("posProducts"));
  productPane->setStyleSheet(QStringLiteral("#posProducts { background: %1; }").arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  productPane->setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(productPane);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);

  auto* searchBar = new QHBoxLayout;
  search_ = new QuellSearchField(theme, qs(l10n.searchProductsHint()), [this](const QString& text) {
    container_.notifier(productSearchQueryProvider).setState(text.toStdString());
  });
  searchBar->addWidget(search_, 1);
  searchBar->addSpacing(12);
  gridButton_ = new QToolButton;
  gridButton_->setObjectName(QStringLiteral("gridMode"));
  gridButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  listButton_ = new QToolButton;
  listButton_->setObjectName(QStringLiteral("listMode"));
  listButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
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
  model_ = new ProductGridModel(this);
  delegate_ = new ProductDelegate(theme, l10n, *model_, this);
  view_ = new ProductView(delegate_);
  view_->setModel(model_);
  loading_ = new QuellLoadingState(theme);
  error_ = new QuellErrorState(theme, {});
  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = style()->standardIcon(QStyle::SP_DirIcon);
  empty_ = new QuellEmptyState(theme, qs(l10n.noProductsAvailable()), qs(l10n.addProductsToSell()), emptyOptions);
  for (QWidget* page : {static_cast<QWidget*>(view_), loading_, error_, empty_}) area_->addWidget(page);
  column->addLayout(area_, 1);
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    const StockBadge badge = model_->badge(index.row());
    if (badge.canTap()) handleProductTap(model_->product(index.row()), badge.available);
  });

  cart_ = new CartPane(container, theme, l10n);
  row->addWidget(productPane, 3);
  row->addWidget(cart_, 2);

  subscriptions_.push_back(container_.listen(filteredProductListProvider,
                                             [this](const AsyncValue<std::vector<Product>>&) { showProducts(); }));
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
  const AsyncValue<std::vector<Product>>& list = container_.read(filteredProductListProvider);
  if (list.hasError()) {
    static_cast<QuellErrorState*>(error_)->messageLabel()->setText(errorText(list.error()));
    area_->setCurrentWidget(error_);
    return;
  }
  const std::vector<Product>* products = list.valueOrNull();
  if (products == nullptr) {
    area_->setCurrentWidget(loading_);
    return;
  }
  model_->setProducts(*products);
  area_->setCurrentWidget(products->empty() ? empty_ : static_cast<QWidget*>(view_));
}

void POSScreen::showMode() {
  const PosViewMode mode = container_.read(posViewModeProvider);
  gridButton_->setChecked(mode == PosViewMode::grid);
  listButton_->setChecked(mode == PosViewMode::list);
  view_->setMode(mode);
}

void POSScreen::refreshBadges() { model_->setAvailability(ProductAvailability::of(container_.read(cartProvider))); }

void POSScreen::handleProductTap(const Product& product, double available) {
  QPointer<POSScreen> self(this);
  if (!product.secondaryUnit) {
    pickBatch(product, product.unit);
    return;
  }
  UnitSelectionDialog::open(this, theme_, product, available, *container_.read(orgMoneyFormattersProvider),
                            [self, product](std::optional<std::string> unit) {
                              if (self && unit) self->pickBatch(product, *unit);
                            });
}

void POSScreen::pickBatch(const Product& product, const std::string& unit) {
  CartNotifier& cart = container_.notifier(cartProvider);
  const AsyncValue<std::vector<StockEntry>>& batches = container_.read(availableBatchesProvider(product.id));
  const std::vector<StockEntry>* list = batches.valueOrNull();
  if (list == nullptr || list->empty()) {
    // No batches (or none to be had): the cart draws the stock by its own rule.
    if (list != nullptr || batches.hasError()) cart.addProduct(product, unit);
    return;
  }
  BatchChoice::Options options;
  options.requiredQuantity = unit == product.unit ? 1.0 : product.conversionFactor.value_or(1.0);
  options.mode = BatchChoice::Mode::singleBatch;
  options.reservedQuantities = container_.read(reservedQuantitiesProvider);
  const auto autoLines = cart.getAutoBatchQuantitiesByProduct();
  const auto it = autoLines.find(product.id);
  options.autoBatchQuantity = it == autoLines.end() ? 0 : it->second;
  const PosViewMode modeAtTap = container_.read(posViewModeProvider);
  if (!isVisible() || modeAtTap != view_->mode()) return;
  QPointer<POSScreen> self(this);
  BatchSelectorDialog::open(this, container_, theme_, product, std::move(options),
                            [self, product, unit](std::optional<std::vector<BatchSelection>> picks) {
                              if (!self || !picks || picks->empty()) return;
                              self->container_.notifier(cartProvider).addProduct(product, unit, *picks);
                            });
}

}  // namespace quellix::app
