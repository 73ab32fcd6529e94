/*
 * Shows the page on which a product is added or edited, and saves it. Nothing but a loading view
 * appears until the organization is known; the page is then built once and kept. form_ holds the
 * values: typing writes into it through each field's callback, while code that changes form_ must
 * push the text back with setFieldText or syncFieldsFromForm. fields_ finds a field by its key for
 * those updates and for error messages. Saving validates form_, shows the busy button, and leaves
 * the writing to a posted task that either closes the page or makes it usable again.
 */
#include "app/inventory/product_form_screen.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/inventory/product_form_kit.h"
#include "app/kit/app_icons.h"
#include "app/kit/content_scroll_area.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/field_in_view.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_section_header.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/text_buffer.h"
#include "app/theme/theme_style.h"
#include "core/formatting/currency.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/product_search_providers.h"
#include "core/inventory/party_list_providers.h"
#include "core/inventory/product_picker.h"
#include "core/inventory/product_category_providers.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/screens/inventory/product_form_save.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/storage/storage_providers.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"

namespace quellix::app {

namespace {

using Kit = ProductFormKit;


// The most name suggestions shown at once.
constexpr std::size_t kNameSuggestions = 5;

// The page this form replaces when it was reached without a page beneath it.
constexpr const char* kInventoryHome = "/inventory";

}  // namespace

// The loading view goes into the stack first, which gives it index 0 and leaves index 1 for the
// page. Both have to be in that order because showOrganization switches to the page by its number.
// The organization and vendor listeners are kept in members and lead back to methods that cope
// with being called before the page exists.
AddEditProductScreen::AddEditProductScreen(const ScreenContext& context, std::optional<Product> product,
                                           QWidget* parent)
    : QWidget(parent), context_(context), form_(std::move(product)) {
  setObjectName(QStringLiteral("AddEditProductScreen"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  stack_ = new QStackedLayout(this);
  loading_ = new QuellLoadingState(*context_.theme);
  stack_->addWidget(loading_);

  ProviderContainer& container = *context_.container;
  organization_ = container.listen(organizationProvider, [this](const AsyncValue<std::optional<Organization>>&) {
    showOrganization();
  });
  vendors_ = container.listen(filteredVendorsProvider, [this](const AsyncValue<std::vector<Vendor>>&) {
    refreshVendors();
  });
  // Handles an organization that is already loaded, so the page need not wait for the next change.
  showOrganization();
}

AddEditProductScreen::~AddEditProductScreen() = default;

// Gives null for a key without a field. Callers rely on this for the opening stock fields, which
// exist only in create mode, so shared code can name them without asking for the mode.
CustomTextField* AddEditProductScreen::field(const std::string& key) const {
  const auto found = fields_.find(key);
  return found == fields_.end() ? nullptr : found->second;
}

// Runs at construction and again at each change of the organization, so each step must bear
// repeating. While there is no value, or the value holds no organization, the loading view is
// shown; a page built earlier stays in the stack with its typed text and returns once the
// organization does.
void AddEditProductScreen::showOrganization() {
  const AsyncValue<std::optional<Organization>>& organization = context_.container->read(organizationProvider);
  const std::optional<Organization>* stored = organization.valueOrNull();
  if (stored == nullptr || !stored->has_value()) {
    stack_->setCurrentWidget(loading_);
    return;
  }
  // The unit lists follow the organisation's own units; the rest of the page is built once.
  unitChoices_ = ProductForm::unitChoices((*stored)->customUnits);
  QStringList units;
  for (const std::string& unit : unitChoices_) units << qtText(unit);
  for (QStringListModel* model : unitModels_) model->setStringList(units);
  // A change within the same organization, such as a new custom unit, leaves the running category
  // watch alone. Only another orgId starts a new one.
  if (watchedOrgId_ != (*stored)->orgId) {
    watchedOrgId_ = (*stored)->orgId;
    categoryWatch_ = context_.container->read(productCategoryServiceProvider)
                         ->watchCategories(watchedOrgId_, [this](std::vector<ProductCategory> list) {
                           categories_ = std::move(list);
                           // Categories may arrive before the page has a place for them. They are
                           // then just kept in categories_, and the rebuildCategory call after
                           // buildPage draws them.
                           if (built_) rebuildCategory();
                         });
  }
  if (!built_) {
    buildPage();
    built_ = true;
    // Both calls pick up data that came in before the page was built, when their listeners had no
    // widgets to fill.
    rebuildCategory();
    refreshVendors();
  }
  // Index 1 is the scroll area that buildPage added after the loading view.
  stack_->setCurrentIndex(1);
}

QWidget* AddEditProductScreen::card(const QString& title, QWidget* body, const QIcon& icon) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  if (!title.isEmpty()) {
    QuellSectionHeader::Options options;
    options.icon = icon;
    column->addWidget(new QuellSectionHeader(*context_.theme, title, options));
  }
  column->addWidget(body);
  return new QuellCard(*context_.theme, content);
}

// Equal stretch gives both halves the same width. Aligning them to the top keeps the two fields
// level when one half grows taller, for instance by an error message or a help line.
QWidget* AddEditProductScreen::row(QWidget* left, QWidget* right) {
  auto* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addWidget(left, 1, Qt::AlignTop);
  layout->addWidget(right, 1, Qt::AlignTop);
  return holder;
}

// Ties one string member of form_ to a text field. The member pointer serves both ways: it gives
// the starting text here and is the target of each later change. The key becomes the object name
// and the entry in fields_, so it must be unique on the page; a second field with the same key
// would take over the entry. `required` only adds the star to the label, and whether a save is
// refused is decided by form_.validate.
CustomTextField* AddEditProductScreen::addField(const std::string& key, const QString& label, const QString& hint,
                                                std::string ProductForm::*member, bool required,
                                                const QString& prefix) {
  auto* buffer = new TextBuffer(this);
  buffer->setText(qtText(form_.*member));
  CustomTextField::Options options;
  options.label = required ? label + QStringLiteral(" *") : label;
  options.hint = hint;
  options.buffer = buffer;
  // A missing or blank prefix adds no label, so ordinary fields get no empty space in front of
  // their text.
  if (!prefix.trimmed().isEmpty()) {
    QLabel* symbol = ProductFormKit::label(prefix.trimmed(), context_.theme->textTheme.bodyLarge, 600,
                                           context_.theme->colors.onSurfaceVariant);
    symbol->setContentsMargins(14, 0, 0, 0);
    options.prefix = symbol;
  }
  // Captures the member pointer and not a reference to the string, so the write goes to whatever
  // form_ holds at that moment.
  options.onChanged = [this, member](const QString& text) { form_.*member = text.toStdString(); };
  auto* field = new CustomTextField(*context_.theme, std::move(options));
  field->setObjectName(qtText(key));
  fields_[key] = field;
  return field;
}

// Wraps a field that addField has already made, together with an arrow that opens the unit list.
// The field must exist first, because fields_.at throws for an unknown key. A unit picked from the
// completer and one picked from the menu go through the same `choose`, so both have the same
// effect on the form.
QWidget* AddEditProductScreen::unitMenu(const std::string& key, bool secondary) {
  CustomTextField* field = fields_.at(key);
  auto* model = new QStringListModel(this);
  unitModels_.push_back(model);
  auto* completer = new QCompleter(model, field);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchContains);
  field->input()->setCompleter(completer);
  auto* arrow = new QToolButton(field->input());
  arrow->setAutoRaise(true);
  arrow->setIcon(appIcon(QStringLiteral("chevron-down"), ThemeStyle::color(context_.theme->colors.onSurfaceVariant)));
  arrow->setCursor(Qt::PointingHandCursor);
  auto choose = [this, key, secondary](const QString& unit) {
    // The secondary unit takes its own route because choosing it can also change the conversion
    // factor. The main unit only changes its own text.
    if (secondary) {
      chooseSecondaryUnit(unit);
    } else {
      form_.unit = unit.toStdString();
      setFieldText(key, form_.unit);
    }
  };
  connect(completer, qOverload<const QString&>(&QCompleter::activated), this, choose);
  // The menu is filled at each click, so it lists the units as they stand in unitChoices_ at that
  // time.
  connect(arrow, &QToolButton::clicked, this, [this, arrow, choose] {
    QMenu menu(arrow);
    for (const std::string& unit : unitChoices_) {
      // Qt menus read a single & as the mark of a shortcut key, so it is doubled for display: "nut
      // & bolt" is passed as "nut && bolt" and shows as typed. The action captures the untouched
      // unit, and that is what reaches the form.
      menu.addAction(qtText(unit).replace(QLatin1Char('&'), QStringLiteral("&&")), this, [choose, unit] { choose(qtText(unit)); });
    }
    menu.exec(arrow->mapToGlobal(QPoint(0, arrow->height())));
  });
  auto* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(field, 1);
  layout->addWidget(arrow, 0, Qt::AlignBottom);
  return holder;
}

void AddEditProductScreen::buildPage() {
  // The scroll area stands in its place before the page goes in and fills (see fillScrolledPage).
  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  stack_->addWidget(scroll_);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);
  fillScrolledPage(scroll_, page, [this, column] { fillPage(column); });
}

// Creates the cards from top to bottom. The order of the steps matters in places: a field has to
// be added before unitMenu looks it up, and saveHolder_ has to exist before redrawSaveButton fills
// it. The starting texts come from form_, so the same code serves a new product and an existing
// one.
void AddEditProductScreen::fillPage(QVBoxLayout* column) {
  const AppLocalizations& l10n = *context_.l10n;
  const ThemeData& theme = *context_.theme;
  const QString symbol = qtText(getCurrencySymbol(context_.container->read(currencyProvider)));
  // Captures locals by reference, so it may be used only while fillPage runs and must not be
  // stored in a callback.
  auto money = [&](const std::string& key, const QString& label, std::string ProductForm::*member, bool required) {
    return addField(key, label, QStringLiteral("0.00"), member, required, symbol);
  };

  // Basic information.
  auto* basic = new QWidget;
  auto* basicColumn = new QVBoxLayout(basic);
  basicColumn->setContentsMargins(0, 0, 0, 0);
  basicColumn->setSpacing(16);
  CustomTextField* name = addField("name", Kit::text(l10n.productNameLabel()), Kit::text(l10n.searchProductNameHint()),
                                   &ProductForm::name, true);
  nameModel_ = new QStandardItemModel(this);
  nameCompleter_ = new QCompleter(nameModel_, name);
  // The lookup has already picked the rows, so the completer must show them as they are and not
  // filter them a second time by the typed text.
  nameCompleter_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  nameCompleter_->setCompletionRole(Qt::UserRole);
  nameCompleter_->setMaxVisibleItems(5);
  name->input()->setCompleter(nameCompleter_);
  // textEdited fires for the user's typing but not when code sets the text. Filling the name from
  // a picked suggestion therefore does not start another lookup.
  connect(name->input(), &QLineEdit::textEdited, this, [this](const QString& typed) { refreshNameSuggestions(typed); });
  connect(nameCompleter_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          [this](const QModelIndex& index) { pickSuggestion(index.row()); });
  basicColumn->addWidget(name);
  basicColumn->addWidget(addField("sku", Kit::text(l10n.sku()), QStringLiteral("e.g. SKU-001"), &ProductForm::sku, true));
  // An empty place for the category dropdown. rebuildCategory fills it, and fills it again
  // whenever the categories or the choice change.
  categoryHolder_ = new QWidget;
  basicColumn->addWidget(categoryHolder_);
  basicColumn->addWidget(addField("description", Kit::text(l10n.description()), Kit::text(l10n.description()),
                                  &ProductForm::description));
  column->addWidget(card(Kit::text(l10n.basicInfo()), basic,
                         appIcon(QStringLiteral("package"), ThemeStyle::color(theme.colors.primary))));

  // Pricing and tax.
  auto* pricing = new QWidget;
  auto* pricingColumn = new QVBoxLayout(pricing);
  pricingColumn->setContentsMargins(0, 0, 0, 0);
  pricingColumn->setSpacing(16);
  CustomTextField* cost = money("costPrice", Kit::text(l10n.costPrice()), &ProductForm::costPrice, false);
  // The cost price mirrors into the opening unit cost while the opening stock is ticked.
  connect(cost->buffer(), &TextBuffer::textChanged, this, [this](const QString& text) {
    form_.setCostPrice(text.toStdString());
    if (form_.isCreateMode() && form_.addOpeningStock) setFieldText("openingUnitCost", form_.openingUnitCost);
  });
  pricingColumn->addWidget(row(money("sellingPrice", Kit::text(l10n.sellingPrice()), &ProductForm::sellingPrice, true), cost));
  // Set up by hand and not with addField because it also needs a number keyboard and an input
  // filter. The entry in fields_ is still required, or syncFieldsFromForm could not reach the
  // field.
  auto* taxBuffer = new TextBuffer(this);
  taxBuffer->setText(qtText(form_.taxRate));
  CustomTextField::Options taxOptions;
  taxOptions.label = Kit::text(l10n.taxRate()) + QStringLiteral(" %");
  taxOptions.hint = QStringLiteral("e.g. 13.0");
  taxOptions.buffer = taxBuffer;
  taxOptions.keyboard = CustomTextField::KeyboardKind::number;
  // Receives the text before and after an edit and returns the text to keep. Only the part of the
  // new text that decimalPrefix accepts stays in the field.
  taxOptions.inputFilters.push_back([](const QString&, const QString& after) {
    return qtText(ProductForm::decimalPrefix(after.toStdString()));
  });
  taxOptions.onChanged = [this](const QString& text) { form_.taxRate = text.toStdString(); };
  auto* tax = new CustomTextField(theme, std::move(taxOptions));
  fields_["taxRate"] = tax;
  pricingColumn->addWidget(row(tax, addField("hsnCode", Kit::text(l10n.hsnCode()), Kit::text(l10n.hsnCode()),
                                             &ProductForm::hsnCode)));
  column->addWidget(card(Kit::text(l10n.pricingAndTax()), pricing,
                         appIcon(QStringLiteral("banknote"), ThemeStyle::color(theme.colors.primary))));

  // Inventory settings.
  auto* stock = new QWidget;
  auto* stockColumn = new QVBoxLayout(stock);
  stockColumn->setContentsMargins(0, 0, 0, 0);
  stockColumn->setSpacing(16);
  // The returned fields are not placed here. The two unitMenu calls below find them by key and put
  // each into a holder with its arrow.
  addField("unit", Kit::text(l10n.unit()), QStringLiteral("e.g. pcs, kg, litre"), &ProductForm::unit, true);
  addField("secondaryUnit", Kit::text(l10n.secondaryUnit()), QStringLiteral("e.g. sack, carton"),
           &ProductForm::secondaryUnit);
  stockColumn->addWidget(row(unitMenu("unit", false), unitMenu("secondaryUnit", true)));
  CustomTextField* factor = addField("conversionFactor", Kit::text(l10n.conversionFactor()), QStringLiteral("25"),
                                     &ProductForm::conversionFactor);
  factor->labelView()->setToolTip(Kit::text(l10n.conversionFactorHelp()));
  auto* factorColumn = new QWidget;
  auto* factorLayout = new QVBoxLayout(factorColumn);
  factorLayout->setContentsMargins(0, 0, 0, 0);
  factorLayout->setSpacing(6);
  factorLayout->addWidget(factor);
  factorLayout->addWidget(Kit::label(Kit::text(l10n.conversionFactorHelp()), theme.textTheme.bodySmall, std::nullopt,
                                     withOpacity(theme.colors.onSurface, 0.6)));
  stockColumn->addWidget(row(factorColumn, addField("minOrderQty", Kit::text(l10n.minOrderQty()), QStringLiteral("1"),
                                                    &ProductForm::minOrderQty)));
  stockColumn->addWidget(row(addField("lowStockAlert", Kit::text(l10n.lowStockAlert()), QStringLiteral("10"),
                                      &ProductForm::lowStockAlert),
                             addField("shelfLocation", Kit::text(l10n.shelfLocation()), Kit::text(l10n.shelfLocation()),
                                      &ProductForm::shelfLocation)));
  // The callback uses expiryHolder_, which is created only after this call. That works because
  // switchRow sets the starting tick before it connects the callback, so nothing runs until the
  // user or later code toggles the box.
  stockColumn->addWidget(Kit::switchRow(theme, Kit::text(l10n.perishableItem()), Kit::text(l10n.trackExpiryDates()),
                                        form_.perishable,
                                        [this](bool on) {
                                          form_.perishable = on;
                                          expiryHolder_->setVisible(on);
                                        },
                                        &perishableBox_));
  expiryHolder_ = new QWidget;
  auto* expiryLayout = new QVBoxLayout(expiryHolder_);
  expiryLayout->setContentsMargins(0, 0, 0, 0);
  expiryLayout->setSpacing(6);
  expiryLayout->addWidget(addField("expiryAlertDays", Kit::text(l10n.expiryAlertDaysBefore()), QStringLiteral("30"),
                                   &ProductForm::expiryAlertDays));
  expiryLayout->addWidget(Kit::label(Kit::text(l10n.expiryAlertDaysHelper()), theme.textTheme.bodySmall, std::nullopt,
                                     withOpacity(theme.colors.onSurface, 0.6)));
  stockColumn->addWidget(expiryHolder_);
  // The starting tick is not reported to the callback, so the first visibility has to be set here.
  expiryHolder_->setVisible(form_.perishable);
  column->addWidget(card(Kit::text(l10n.inventorySettings()), stock,
                         appIcon(QStringLiteral("warehouse"), ThemeStyle::color(theme.colors.primary))));

  // Opening stock, for a new product only.
  if (form_.isCreateMode()) {
    // When an existing product is edited, none of this is created: openingCard_ and the two
    // opening stock fields stay absent, and code that looks the fields up by key has to accept
    // null.
    auto* opening = new QWidget;
    auto* openingColumn = new QVBoxLayout(opening);
    openingColumn->setContentsMargins(0, 0, 0, 0);
    openingColumn->setSpacing(12);
    openingBox_ = new QCheckBox(Kit::text(l10n.addOpeningStockNow()));
    QFont bold = ThemeStyle::font(theme.textTheme.bodyLarge);
    bold.setBold(true);
    openingBox_->setFont(bold);
    openingColumn->addWidget(openingBox_);
    openingFields_ = new QWidget;
    auto* fieldsColumn = new QVBoxLayout(openingFields_);
    fieldsColumn->setContentsMargins(0, 0, 0, 0);
    fieldsColumn->setSpacing(8);
    fieldsColumn->addWidget(row(addField("openingQuantity", Kit::text(l10n.quantity()), QStringLiteral("0"),
                                         &ProductForm::openingQuantity),
                                money("openingUnitCost", Kit::text(l10n.unitCostLabel()), &ProductForm::openingUnitCost,
                                      false)));
    QLabel* hint = Kit::label(Kit::text(l10n.openingStockEntryHint()), theme.textTheme.bodySmall, std::nullopt,
                              theme.colors.onSurfaceVariant);
    QFont italic = hint->font();
    italic.setItalic(true);
    italic.setPixelSize(12);
    hint->setFont(italic);
    fieldsColumn->addWidget(hint);
    // Matches the box, which starts unticked. From here on its toggled signal keeps the fields and
    // form_.addOpeningStock in step.
    openingFields_->setVisible(false);
    openingColumn->addWidget(openingFields_);
    connect(openingBox_, &QCheckBox::toggled, this, [this](bool on) {
      form_.addOpeningStock = on;
      openingFields_->setVisible(on);
    });
    QuellCard::Options options;
    options.colour = theme.colors.surfaceContainerHighest.value_or(theme.colors.surface);
    options.border = QuellCard::Border{0, 0};
    openingCard_ = new QuellCard(theme, opening, options);
    column->addWidget(openingCard_);
  }

  // Attributes.
  auto* attributes = new QWidget;
  auto* attributesColumn = new QVBoxLayout(attributes);
  attributesColumn->setContentsMargins(0, 0, 0, 0);
  attributesColumn->setSpacing(16);
  CustomTextField* vendor = addField("vendor", Kit::text(l10n.preferredVendor()), Kit::text(l10n.enterVendorName()),
                                     &ProductForm::vendor);
  // Starts empty; refreshVendors fills it after the page is built and at each change of the
  // vendors. The names are only suggestions, and the field accepts other text as well.
  vendorModel_ = new QStringListModel(this);
  auto* vendorCompleter = new QCompleter(vendorModel_, vendor);
  vendorCompleter->setCaseSensitivity(Qt::CaseInsensitive);
  vendorCompleter->setFilterMode(Qt::MatchContains);
  vendor->input()->setCompleter(vendorCompleter);
  attributesColumn->addWidget(
      row(addField("brand", Kit::text(l10n.brand()), Kit::text(l10n.enterBrandName()), &ProductForm::brand), vendor));
  attributesColumn->addWidget(Kit::switchRow(theme, Kit::text(l10n.activeProduct()), {}, form_.active,
                                             [this](bool on) { form_.active = on; }));
  column->addWidget(card(Kit::text(l10n.attributes()), attributes,
                         appIcon(QStringLiteral("tag"), ThemeStyle::color(theme.colors.primary))));

  column->addSpacing(16);
  saveHolder_ = new QWidget;
  column->addWidget(saveHolder_);
  // Takes up the spare height, so the cards stay at the top of a tall window and do not spread
  // out.
  column->addStretch(1);
  redrawSaveButton();
}

// Replaces the whole dropdown, since its items and its selected value are given to it when it is
// made. Does nothing until fillPage has made the holder. "No Category" comes first and stands for
// an empty id.
void AddEditProductScreen::rebuildCategory() {
  if (!categoryHolder_) return;
  std::vector<std::optional<int64_t>> items{std::nullopt};
  for (const ProductCategory& category : categories_) items.push_back(category.id);
  const QString none = QStringLiteral("No Category");
  std::function<QString(const std::optional<int64_t>&)> label = [this, none](const std::optional<int64_t>& id) {
    if (!id) return none;
    for (const ProductCategory& category : categories_) {
      if (category.id == *id) return qtText(category.name);
    }
    // An id that is not in the list reads as "No Category", for example when the product has
    // category 7 and the categories have not arrived yet. Only the text differs: form_.categoryId
    // is still 7.
    return none;
  };
  QLayout* layout = Kit::emptied(categoryHolder_);
  auto* dropdown = QuellDropdown::of<std::optional<int64_t>>(
      *context_.theme, Kit::text(context_.l10n->category()), items, form_.categoryId, label,
      [this](const std::optional<int64_t>& id) {
        // Without categories the list offers only "No Category". Ignoring that choice keeps the id
        // the product already has, which might merely not be listed yet.
        if (categories_.empty()) return;
        chooseCategory(id);
      });
  dropdown->setObjectName(QStringLiteral("category"));
  layout->addWidget(dropdown);
}

// The form takes the choice at once, so a save started straight afterwards uses it. Only the
// redraw waits for the event loop.
void AddEditProductScreen::chooseCategory(std::optional<int64_t> categoryId) {
  form_.categoryId = categoryId;
  // The dropdown reports the choice from inside its own list: rebuild it afterwards.
  QPointer<AddEditProductScreen> self(this);
  QMetaObject::invokeMethod(this, [self] {
    if (self) self->rebuildCategory();
  }, Qt::QueuedConnection);
}

// The form decides what the unit does to the conversion factor, so both texts are read back from
// form_ afterwards. Setting only the unit's text would leave the old factor on the page.
void AddEditProductScreen::chooseSecondaryUnit(const QString& unit) {
  form_.chooseSecondaryUnit(unit.toStdString());
  setFieldText("secondaryUnit", form_.secondaryUnit);
  setFieldText("conversionFactor", form_.conversionFactor);
}

void AddEditProductScreen::refreshNameSuggestions(const QString& typed) {
  // Read from the books at each edit, a handful of rows: the catalogue is never loaded whole.
  suggestions_.clear();
  try {
    const std::optional<std::string> orgId = context_.container->read(currentOrgIdProvider);
    if (orgId) {
      suggestions_ = findProductNameSuggestions(*context_.container->read(productRepositoryProvider), *orgId,
                                                typed.toStdString(), kNameSuggestions);
    }
  } catch (const std::exception&) {
    suggestions_.clear();  // no suggestions; the name can still be typed
  }
  // Rows are appended in the order of suggestions_, and pickSuggestion uses the row number as an
  // index into it. The two must always be refilled together.
  nameModel_->clear();
  const QString skuLabel = Kit::text(context_.l10n->sku());
  const QString priceLabel = Kit::text(context_.l10n->pricePerUnit());
  for (const Product& product : suggestions_) {
    // One row takes two lines, such as "Sugar" above "SKU: SKU-001 • Price: 90", with the labels
    // in the user's language. Products with similar names can be told apart by the second line.
    auto* item = new QStandardItem(qtText(product.name) + QStringLiteral("\n") + skuLabel + QStringLiteral(": ") +
                                   qtText(product.sku) + QStringLiteral(" \u2022 ") + priceLabel + QStringLiteral(": ") +
                                   qtText(productFormNumberText(product.sellingPrice)));
    item->setData(typed, Qt::UserRole);  // the typed text stays what the field holds
    nameModel_->appendRow(item);
  }
  // The lookup may find nothing, and the focus may have moved on; in either case no list is
  // opened.
  if (!suggestions_.empty() && fields_.at("name")->input()->hasFocus()) nameCompleter_->complete();
}

// Fills the form from an existing product. The form changes first and the widgets are then brought
// into line with it: the text fields, the perishable switch and the category each need their own
// step. A row outside suggestions_ is ignored.
void AddEditProductScreen::pickSuggestion(int index) {
  if (index < 0 || index >= static_cast<int>(suggestions_.size())) return;
  // A copy, so the product does not depend on suggestions_ while the form and the fields change.
  const Product picked = suggestions_[static_cast<size_t>(index)];
  const int64_t now = context_.container->read(clockProvider)->now().millisecondsSinceEpoch();
  form_.fillFrom(picked, now);
  syncFieldsFromForm();
  // A change of the tick emits toggled, which also shows or hides the expiry field. If the tick
  // already matches, there is no signal and the field is already as it should be.
  if (perishableBox_) perishableBox_->setChecked(form_.perishable);
  rebuildCategory();
}

// Called by the vendor listener too, perhaps before the page exists, hence the check for the
// model. While the vendors have no value the list is emptied; the text in the vendor field is not
// touched.
void AddEditProductScreen::refreshVendors() {
  if (!vendorModel_) return;
  const AsyncValue<std::vector<Vendor>>& list = context_.container->read(filteredVendorsProvider);
  QStringList names;
  if (const std::vector<Vendor>* vendors = list.valueOrNull()) {
    for (const Vendor& vendor : *vendors) names << qtText(vendor.name);
  }
  vendorModel_->setStringList(names);
}

// Goes through the field's buffer, the same one the user's typing ends up in. Keys without a field
// are passed over.
void AddEditProductScreen::setFieldText(const std::string& key, const std::string& text) {
  if (CustomTextField* f = field(key)) f->buffer()->setText(qtText(text));
}

// Copies the form's texts into their fields after code has changed many of them at once. The
// opening quantity is left out of the table, so what the user typed there stays.
void AddEditProductScreen::syncFieldsFromForm() {
  const std::pair<const char*, std::string ProductForm::*> members[] = {
      {"name", &ProductForm::name},
      {"sku", &ProductForm::sku},
      {"description", &ProductForm::description},
      {"sellingPrice", &ProductForm::sellingPrice},
      {"costPrice", &ProductForm::costPrice},
      {"taxRate", &ProductForm::taxRate},
      {"hsnCode", &ProductForm::hsnCode},
      {"unit", &ProductForm::unit},
      {"secondaryUnit", &ProductForm::secondaryUnit},
      {"conversionFactor", &ProductForm::conversionFactor},
      {"minOrderQty", &ProductForm::minOrderQty},
      {"lowStockAlert", &ProductForm::lowStockAlert},
      {"shelfLocation", &ProductForm::shelfLocation},
      {"expiryAlertDays", &ProductForm::expiryAlertDays},
      {"brand", &ProductForm::brand},
      {"vendor", &ProductForm::vendor},
  };
  // Setting the cost price from the form must not copy it into the opening cost.
  const std::string openingCost = form_.openingUnitCost;
  for (const auto& [key, member] : members) setFieldText(key, form_.*member);
  // With the opening stock ticked, an opening cost of 40 and a cost price of 55, the loop's change
  // to the cost field copies 55 into the opening cost. This puts 40 back in the form, and the next
  // line does so in the field.
  form_.openingUnitCost = openingCost;
  setFieldText("openingUnitCost", openingCost);
}

namespace {

// The fields that can refuse a save, in their order on the page.
constexpr std::pair<const char*, std::optional<std::string> ProductFormErrors::*> kCheckedFields[] = {
    {"name", &ProductFormErrors::name},
    {"sku", &ProductFormErrors::sku},
    {"sellingPrice", &ProductFormErrors::sellingPrice},
    {"costPrice", &ProductFormErrors::costPrice},
    {"unit", &ProductFormErrors::unit},
    {"conversionFactor", &ProductFormErrors::conversionFactor},
    {"minOrderQty", &ProductFormErrors::minOrderQty},
    {"lowStockAlert", &ProductFormErrors::lowStockAlert},
    {"expiryAlertDays", &ProductFormErrors::expiryAlertDays},
    {"openingQuantity", &ProductFormErrors::openingQuantity},
    {"openingUnitCost", &ProductFormErrors::openingUnitCost},
};

}  // namespace

// Gives each checked field its message or takes an old one away, so it must also run after a
// validation without errors. The table follows the page from top to bottom: if both the SKU and
// the unit are wrong, the SKU gets the cursor.
void AddEditProductScreen::refreshErrors() {
  CustomTextField* first = nullptr;
  for (const auto& [key, member] : kCheckedFields) {
    CustomTextField* f = field(key);
    if (!f) continue;
    const std::optional<std::string> message = errors_.*member;
    f->errorLabel()->setText(message ? qtText(*message) : QString());
    f->errorLabel()->setVisible(message.has_value());
    if (message && first == nullptr) first = f;
  }
  // The message may stand screens above the Save button that was pressed: bring the first field
  // in error into view, its message under it, and put the cursor in it.
  if (first != nullptr) bringFieldIntoView(scroll_, first, first->input());
}

// Makes the button anew from saving_ and the form's mode. Whoever changes saving_ must call this
// afterwards, or the button keeps showing the old state.
void AddEditProductScreen::redrawSaveButton() {
  if (!saveHolder_) return;
  const AppLocalizations& l10n = *context_.l10n;
  Kit::setButton(*context_.theme, saveHolder_,
                 Kit::text(form_.isCreateMode() ? l10n.addProduct() : l10n.editProduct()), saving_,
                 [this] { save(); }, ButtonType::primary, context_.theme->customColors.success);
}

void AddEditProductScreen::save() {
  // A second press while a save is under way does nothing, so one form is not written twice.
  if (saving_ || !built_) return;
  errors_ = form_.validate(*context_.l10n);
  // Comes before the return below because it also clears the messages of an earlier attempt that
  // have since been put right.
  refreshErrors();
  if (errors_.any()) return;
  const std::optional<Organization>* organization = context_.container->read(organizationProvider).valueOrNull();
  if (organization == nullptr || !organization->has_value()) return;
  const std::string orgId = (*organization)->orgId;
  saving_ = true;
  redrawSaveButton();
  repaint();  // the busy button shows before the writes take the UI thread
  // The posted task may run after the page has been closed. The guarded pointer turns null in that
  // case, and the task stops without touching the page.
  QPointer<AddEditProductScreen> self(this);
  context_.container->read(schedulerProvider)->post([self, orgId] {
    if (!self) return;
    ProviderContainer& container = *self->context_.container;
    ProductFormSaver saver(*container.read(inventoryServiceProvider), *container.read(vendorServiceProvider),
                           *self->context_.l10n);
    const ProductFormSaveOutcome outcome = saver.save(self->form_, orgId);
    // Checked again because the page may have gone while the save ran; the lines below use its
    // members.
    if (!self) return;
    // Done before the outcome is looked at, so the product list is read afresh after a refused
    // save as well.
    container.invalidate(productListProvider);
    if (outcome.closesPage()) {
      // The toast belongs to the window: the page is gone by the time it shows.
      QWidget* window = self->window();
      AppRouter* router = self->context_.router;
      // pop reports whether there was a page to go back to. Without one, the inventory page takes
      // this one's place.
      if (router && !router->pop()) router->go(kInventoryHome);
      showAppToast(window, qtText(outcome.message), {.type = ToastType::success});
      return;
    }
    // Only a save that keeps the page open clears the flag. On the closing path it stays set, so a
    // page on its way out cannot start another save.
    self->saving_ = false;
    self->redrawSaveButton();
    if (outcome.skuTaken) {
      // Validation found nothing wrong before the save began, so this is the only message in
      // errors_, and refreshErrors takes the user straight to the SKU field.
      self->errors_.sku = self->context_.l10n->productSkuTaken(self->form_.sku);
      self->refreshErrors();
    }
    showAppToast(self, qtText(outcome.message), {.type = ToastType::error});
  });
}

}  // namespace quellix::app
