/*
 * Builds the product catalogue: a search field, category chips and one area that shows loading,
 * error, empty or list. The search text lives in a shared provider that feeds the filtered list,
 * while the category stays in selected_ and is applied here. A new filtered list or a new category
 * ends in showProducts, which picks the area's page from the providers' present state. Chips are
 * rebuilt as a whole by buildChips when the organization or the choice changes. The constructor
 * creates the widgets first, then subscribes, then draws once.
 */
#include "app/inventory/product_catalog_screen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "app/inventory/floating_add_button.h"
#include "app/inventory/inventory_load_error.h"
#include "app/inventory/product_list_model.h"
#include "app/inventory/product_list_view.h"
#include "app/inventory/wrap_layout.h"
#include "app/kit/app_icons.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_search_field.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/product_category_providers.h"
#include "core/inventory/product_search_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/screens/inventory/product_catalog_filter.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

namespace {

QString catalogText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// surfaceContainerHighest and outline may be missing from a theme, so surfaceContainer and
// onSurfaceVariant take over. A selected chip differs in fill, ink, border and weight, 600 against
// 400.
QString chipStyle(const ThemeData& theme, bool selected) {
  const Argb fill = selected ? theme.colors.primary
                             : theme.colors.surfaceContainerHighest.value_or(theme.colors.surfaceContainer);
  const Argb ink = selected ? theme.colors.onPrimary : theme.colors.onSurface;
  const Argb border = selected ? theme.colors.primary
                               : withOpacity(theme.colors.outline.value_or(theme.colors.onSurfaceVariant), 0.4);
  return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                        " padding: 6px 14px; font-size: 13px; font-weight: %4; }")
      .arg(ThemeStyle::cssColor(fill), ThemeStyle::cssColor(ink), ThemeStyle::cssColor(border),
           selected ? QStringLiteral("600") : QStringLiteral("400"));
}

}  // namespace

ProductCatalogScreen::ProductCatalogScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  const ThemeData& theme = *context.theme;
  setObjectName(QStringLiteral("ProductCatalogScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);

  ProviderContainer& container = *context.container;
  search_ = new QuellSearchField(theme, QStringLiteral("Search products by name, SKU, or brand..."),
                                 [&container](const QString& text) {
                                   container.notifier(productSearchQueryProvider).setState(text.toStdString());
                                 });
  // The shared search text outlives the screen and still filters the list, so the field shows it.
  search_->input()->setText(QString::fromStdString(container.read(productSearchQueryProvider)));
  column->addWidget(search_);
  column->addSpacing(16);

  chipRow_ = new QWidget;
  chipRow_->setObjectName(QStringLiteral("categoryChips"));
  chipLayout_ = new WrapLayout(8, chipRow_);
  column->addWidget(chipRow_);
  column->addSpacing(24);

  area_ = new QStackedLayout;
  // Stretch 1 gives the area the height the search field and chips leave.
  column->addLayout(area_, 1);
  loading_ = new QuellLoadingState(theme);
  error_ = new InventoryLoadError(theme, QStringLiteral("Retry"), [&container] {
    // The list shown is read from the shared snapshot: reading again means reading that.
    container.invalidate(productSearchIndexProvider);
    container.invalidate(productListProvider);
  });
  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = appIcon(QStringLiteral("package"), ThemeStyle::color(theme.colors.primary));
  empty_ = new QuellEmptyState(theme, {}, {}, emptyOptions);
  list_ = new ProductListView(context, ProductTileMode::edit);
  QuellCard::Options cardOptions;
  cardOptions.padding = {0, 0, 0, 0};
  cardOptions.border = QuellCard::Border{1, withOpacity(theme.divider, 0.10)};
  listCard_ = new QuellCard(theme, list_, cardOptions);
  for (QWidget* page : {loading_, static_cast<QWidget*>(error_), static_cast<QWidget*>(empty_), listCard_}) {
    area_->addWidget(page);
  }

  AppRouter* router = context.router;
  newProduct_ = new FloatingAddButton(theme, catalogText(context.l10n->newProduct()),
                                      [router] { router->push("/inventory/create"); }, this);

  subscriptions_.push_back(container.listen(filteredProductListProvider,
                                            [this](const AsyncValue<ProductSelection>&) { showProducts(); }));
  subscriptions_.push_back(container.listen(
      productSearchIndexProvider,
      [this](const AsyncValue<std::shared_ptr<const ProductSearchIndex>>& index) {
        // A list that came in arrives through the filtered list too; only a failure, or the
        // read after one, is news here.
        if (index.hasError() || area_->currentWidget() == error_) showProducts();
      }));
  // Categories belong to an organization, which may not be there yet when the screen opens, so the
  // chips are built again when it changes.
  subscriptions_.push_back(container.listen(organizationProvider,
                                            [this](const AsyncValue<std::optional<Organization>>&) { buildChips(); }));
  // The first drawing needs no event: both methods read whatever the providers hold now.
  buildChips();
  showProducts();
}

// A missing id is the All Categories chip and always clears the filter; for a category,
// ProductCatalogFilter decides what follows from the current choice and the tapped one.
void ProductCatalogScreen::tapChip(std::optional<int64_t> categoryId) {
  const std::optional<int64_t> next =
      categoryId ? ProductCatalogFilter::afterChipTap(selected_, categoryId) : std::optional<int64_t>();
  // selected_ has not changed, but Qt flips a checkable button before it emits clicked, so the
  // chips need rebuilding though the products don't.
  if (next == selected_) {
    buildChips();  // a tap on the chip already chosen still shows it chosen
    return;
  }
  selected_ = next;
  buildChips();
  showProducts();
}

void ProductCatalogScreen::buildChips() {
  // A tap reaches this through the chip's own clicked signal, so the chip must outlive the call:
  // deleteLater waits for the event loop. Deleting a layout item leaves its widget alone, so the
  // loop below frees only the items.
  for (QPushButton* chip : chips_) chip->deleteLater();
  chips_.clear();
  while (QLayoutItem* item = chipLayout_->takeAt(0)) delete item;

  const AsyncValue<std::optional<Organization>>& organization = context_.container->read(organizationProvider);
  const std::optional<Organization>* value = organization.valueOrNull();
  std::vector<ProductCategory> categories;
  // Two things can be absent: the value while it isn't loaded, and the organization inside it.
  // Both leave the categories empty.
  if (value != nullptr && value->has_value()) {
    try {
      categories = context_.container->read(productCategoryServiceProvider)->getCategories((*value)->orgId);
    } catch (const std::exception&) {
      categories.clear();  // the chips are a filter aid: without categories the row stays empty
    }
  }
  // Runs before the return, so the row hides when there are no categories and comes back when
  // there are some.
  chipRow_->setVisible(!categories.empty());
  if (categories.empty()) return;

  auto addChip = [this](const QString& label, std::optional<int64_t> id) {
    // A button reads "&" as the mark of its shortcut key: "Clothing & Apparel" showed an
    // underlined blank in place of its "&".
    auto* chip = new QPushButton(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
    chip->setObjectName(id ? QStringLiteral("categoryChip") : QStringLiteral("allCategoriesChip"));
    chip->setCheckable(true);
    // With nothing selected, selected_ equals the nullopt id of the All Categories chip, so that
    // one is checked.
    chip->setChecked(selected_ == id);
    chip->setCursor(Qt::PointingHandCursor);
    setWidgetStyleSheet(chip, chipStyle(*context_.theme, selected_ == id));
    // The category's id is kept on the button; the All Categories chip gets an invalid QVariant
    // instead of a number.
    chip->setProperty("categoryId", id ? QVariant::fromValue<qlonglong>(*id) : QVariant());
    connect(chip, &QPushButton::clicked, this, [this, id] { tapChip(id); });
    chipLayout_->addWidget(chip);
    chips_.push_back(chip);
  };
  addChip(QStringLiteral("All Categories"), std::nullopt);
  for (const ProductCategory& category : categories) addChip(QString::fromStdString(category.name), category.id);
  // The height the row needs depends on its chips, so the parent layout is told to ask again.
  chipRow_->updateGeometry();
}

void ProductCatalogScreen::showProducts() {
  ProviderContainer& container = *context_.container;
  // The whole list is read on a worker: until it is there the page shows that it loads, and a
  // failed read shows its error (the filtered list would show nothing, as the point of sale wants).
  const AsyncValue<std::shared_ptr<const ProductSearchIndex>>& source = container.read(productSearchIndexProvider);
  // The three paths that don't show the list empty it first, so no rows of an earlier selection
  // remain behind the other pages.
  if (source.hasError()) {
    list_->showProducts({});
    error_->setMessage(QString::fromStdString(shownReadFailureText(source.error(), *context_.l10n)));
    area_->setCurrentWidget(error_);
    return;
  }
  const AsyncValue<ProductSelection>& filtered = container.read(filteredProductListProvider);
  const ProductSelection* products = filtered.valueOrNull();
  if (products == nullptr) {
    list_->showProducts({});
    area_->setCurrentWidget(loading_);
    return;
  }
  // rows holds pointers, not copies, so the products must live on while the rows are in use. The
  // search is already applied in products; only the category is narrowed here.
  std::vector<const Product*> rows = ProductCatalogFilter::byCategory(*products, selected_);
  if (rows.empty()) {
    list_->showProducts({});
    const StockAlertEmptyText text = ProductCatalogFilter::emptyText(container.read(productSearchQueryProvider));
    empty_->titleLabel()->setText(QString::fromStdString(text.title));
    empty_->messageLabel()->setText(QString::fromStdString(text.message));
    area_->setCurrentWidget(empty_);
    return;
  }
  list_->showProducts(std::move(rows));
  area_->setCurrentWidget(listCard_);
}

}  // namespace quellix::app
