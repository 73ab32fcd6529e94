/*
 * Fills the shared stock form page with the fields for one product's stock entry. Typed text goes
 * from each field into form_, and form_ answers with errors, captions, units and the summary, so
 * form_ is the source that the widgets are redrawn from. Parts that depend on the product, unit or
 * dates sit in holders, which the refresh methods refill one at a time. buildBody() has to create
 * the holders before the refreshes fill them, and it runs again on each rebuild, with form_
 * carrying the values across.
 */
#include "app/inventory/stock_entry_screen.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/text_buffer.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"

namespace quellix::app {

// rebuild() is called here and not in the base constructor because it reaches model(), buildBody()
// and saveLabel(), which resolve to this class only once the base is built, and which need form_
// and the buffers. The buffers belong to the screen, so they outlive the fields that each rebuild
// throws away.
StockEntryScreen::StockEntryScreen(const ScreenContext& context, const std::string& type, QWidget* parent)
    : StockFormPage(context, parent),
      form_(*context.container, *context.l10n, StockEntryForm::modeOf(type)),
      quantity_(new TextBuffer(this)),
      unitCost_(new TextBuffer(this)),
      batchNumber_(new TextBuffer(this)),
      reference_(new TextBuffer(this)),
      notes_(new TextBuffer(this)) {
  setObjectName(QStringLiteral("StockEntryScreen"));
  rebuild();
}

QString StockEntryScreen::saveLabel() const { return text(form_.l10n().saveEntry()); }

QString StockEntryScreen::modeIcon() const {
  switch (form_.mode()) {
    case StockEntryMode::openingStock:
      return QStringLiteral("package");
    case StockEntryMode::quickPurchase:
      return QStringLiteral("shopping-cart");
    case StockEntryMode::restock:
      break;
  }
  return QStringLiteral("package-plus");
}

Argb StockEntryScreen::modeColour() const {
  return form_.mode() == StockEntryMode::quickPurchase ? theme_.customColors.success : theme_.colors.primary;
}

// Lays the column out from top to bottom, putting an empty holder wherever the content can change
// later. The vendor and invoice parts appear only when form_ asks for them, so their widgets may
// be absent.
void StockEntryScreen::buildBody(QVBoxLayout* column) {
  const AppLocalizations& l10n = form_.l10n();
  column->addWidget(helpBanner(modeIcon(), modeColour(), withOpacity(modeColour(), 0.08), text(form_.helpText())));

  column->addWidget(caption(text(l10n.productNameLabel())));
  column->addWidget(
      productField(text(l10n.searchProduct()), form_.selectedProductOption(), [this](std::optional<int> index) {
        // Clearing the field keeps the product; the field's check then refuses the save.
        if (!index) return;
        form_.selectProduct(static_cast<std::size_t>(*index));
        productChanged();
      }));
  productHolder_ = holder();
  column->addWidget(productHolder_);

  if (form_.showsVendor()) {
    column->addWidget(caption(text(l10n.vendorName()) + QLatin1Char(' ') + text(l10n.optionalLabel()),
                              text(l10n.selectVendorForCreditOrCash())));
    QStringList labels;
    QStringList subtitles;
    // Positions in this list are the option numbers used below. Label, subtitle, match and choice
    // all go by the same index, so the loop must not skip or reorder a vendor.
    const std::vector<Vendor> options = form_.vendorOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
      labels << text(options[i].name);
      subtitles << text(form_.vendorOptionSubtitle(i));
    }
    column->addWidget(partyField(
        labels, subtitles,
        [this](int option, const QString& typed) {
          // A negative option matches nothing and is stopped before the cast, where -1 would turn
          // into a huge index.
          return option >= 0 && form_.vendorOptionMatches(static_cast<std::size_t>(option), typed.toStdString());
        },
        form_.vendorOptionIndex(), text(l10n.searchVendors()), QStringLiteral("store"),
        [this](std::optional<int> option) {
          form_.chooseVendorOption(option ? std::optional<std::size_t>(static_cast<std::size_t>(*option))
                                          : std::nullopt);
          refreshSummary();
        }));
  }

  auto* quantityRow = new QHBoxLayout;
  quantityRow->setSpacing(16);
  auto* quantityColumn = new QVBoxLayout;
  quantityColumn->setSpacing(8);
  quantityColumn->addWidget(caption(text(l10n.quantity())));
  // The check judges the text handed to it. The edit callback has to store that text in form_
  // before it refreshes the summary, which is worked out from the form and not from the field.
  CustomTextField* quantity = numberField(
      quantity_, QStringLiteral("0"), iconLabel(QStringLiteral("calculator"), theme_.colors.primary, 18), nullptr,
      fieldCheck([this](std::string_view typed) { return form_.quantityError(typed); }), [this](const QString& typed) {
        form_.quantityText = typed.toStdString();
        refreshSummary();
      });
  quantity->setObjectName(QStringLiteral("entryQuantity"));
  quantityColumn->addWidget(quantity);
  // The stretches are 3 to 2: of 500 pixels left after the spacing, the quantity gets about 300
  // and the unit about 200.
  quantityRow->addLayout(quantityColumn, 3);
  unitHolder_ = holder();
  quantityRow->addWidget(unitHolder_, 2, Qt::AlignTop);
  column->addLayout(quantityRow);

  // refreshUnit() fills this holder together with the unit's but tests only unitHolder_, so both
  // must exist before it is called.
  costCaptionHolder_ = holder();
  column->addWidget(costCaptionHolder_);
  CustomTextField* cost = numberField(
      unitCost_, QStringLiteral("0.00"),
      label(text(form_.currencySymbol()), theme_.textTheme.bodyLarge, 600, theme_.colors.primary), nullptr,
      fieldCheck([this](std::string_view typed) { return form_.unitCostError(typed); }), [this](const QString& typed) {
        form_.unitCostText = typed.toStdString();
        refreshSummary();
      });
  cost->setObjectName(QStringLiteral("entryUnitCost"));
  column->addWidget(cost);

  batchHolder_ = holder();
  column->addWidget(batchHolder_);

  if (form_.showsInvoiceReference()) {
    column->addWidget(caption(text(l10n.invoiceReferenceOptional())));
    CustomTextField* reference = plainField(
        reference_, QStringLiteral("e.g. PUR-INV-001"), iconLabel(QStringLiteral("receipt"), theme_.colors.primary, 18),
        [this](const QString& typed) { form_.invoiceReferenceText = typed.toStdString(); });
    reference->setObjectName(QStringLiteral("entryReference"));
    column->addWidget(reference);
  }
  column->addWidget(caption(text(l10n.notes()) + QLatin1Char(' ') + text(l10n.optionalLabel())));
  column->addWidget(plainField(
      notes_, text(l10n.additionalNotes()), iconLabel(QStringLiteral("notebook-tabs"), theme_.colors.primary, 18),
      [this](const QString& typed) { form_.notesText = typed.toStdString(); }, 2));

  summaryHolder_ = holder();
  column->addWidget(summaryHolder_);
  // These calls come last because each refresh writes into a holder made above. On a rebuild, the
  // members would otherwise still point at the discarded page's widgets.
  syncTexts();
  refreshProduct();
  refreshUnit();
  refreshBatch();
  refreshSummary();
}

// Updates the page in place without rebuild(), so the other fields, their checks and the scroll
// position stay. The buffers are rewritten too, as form_ is the one to follow after a selection.
void StockEntryScreen::productChanged() {
  syncTexts();
  refreshProduct();
  refreshUnit();
  refreshBatch();
  refreshSummary();
}

void StockEntryScreen::syncTexts() {
  quantity_->setText(text(form_.quantityText));
  unitCost_->setText(text(form_.unitCostText));
  batchNumber_->setText(text(form_.batchNumberText));
  reference_->setText(text(form_.invoiceReferenceText));
  notes_->setText(text(form_.notesText));
}

void StockEntryScreen::refreshProduct() {
  if (!productHolder_) return;
  const std::optional<Product>& product = form_.selectedProduct();
  if (!product) return fill(productHolder_, nullptr);
  std::vector<std::pair<QString, Argb>> lines;
  for (const std::string& line : form_.productCardLines()) lines.emplace_back(text(line), theme_.colors.secondary);
  fill(productHolder_, productCard(*product, lines));
}

// Replaces the dropdown and the cost caption together. With units "Box" and "Piece" and "Piece"
// selected, current becomes 1 and "Piece" is shown; with no unit selected, current stays -1 and
// the select-unit text is shown.
void StockEntryScreen::refreshUnit() {
  if (!unitHolder_) return;
  const AppLocalizations& l10n = form_.l10n();
  QStringList labels;
  const std::vector<std::string> units = form_.availableUnits();
  int current = -1;
  for (std::size_t i = 0; i < units.size(); ++i) {
    labels << text(units[i]);
    if (form_.selectedUnit() == units[i]) current = static_cast<int>(i);
  }
  const QString shown = form_.selectedUnit() ? text(*form_.selectedUnit()) : text(l10n.selectUnit());
  // The callback holds its own copy of units, as the local is gone by the time a choice is made,
  // and the index refers to the list this dropdown was built with. Its refreshUnit() call replaces
  // the dropdown from inside its own callback, which works because fill() delays the deletion.
  auto* picker = new QuellDropdown(theme_, text(l10n.unit()), labels, current, shown, [this, units](int index) {
    // Without a product the only entry is the word "Unit", which is no unit to choose.
    if (!form_.selectedProduct() || index < 0 || static_cast<std::size_t>(index) >= units.size()) return;
    form_.chooseUnit(units[static_cast<std::size_t>(index)]);
    refreshUnit();
    refreshSummary();
  });
  picker->setObjectName(QStringLiteral("entryUnit"));
  fill(unitHolder_, picker);
  fill(costCaptionHolder_, caption(text(form_.unitCostCaption())));
}

// The batch number field is made anew over batchNumber_, so the typed text survives a refresh. It
// is given no validator, so repeated refreshes do not pile up checks on the page.
void StockEntryScreen::refreshBatch() {
  if (!batchHolder_) return;
  if (!form_.showsBatchCard()) return fill(batchHolder_, nullptr);
  const AppLocalizations& l10n = form_.l10n();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(label(text(l10n.batchAndExpiry()), theme_.textTheme.titleSmall, 700, theme_.colors.onSurface));
  column->addWidget(caption(text(l10n.batchLotNumber())));
  CustomTextField* batch = plainField(batchNumber_, QStringLiteral("e.g. LOT-2025-001"), nullptr,
                                      [this](const QString& typed) { form_.batchNumberText = typed.toStdString(); });
  batch->setObjectName(QStringLiteral("entryBatchNumber"));
  column->addWidget(batch);
  auto* dates = new QHBoxLayout;
  dates->setSpacing(16);
  auto addDate = [&](const QString& title, const std::optional<DateTime>& date, bool expiry) {
    auto* box = new QVBoxLayout;
    box->setSpacing(8);
    box->addWidget(caption(title));
    auto* button = new QPushButton(appIcon(QStringLiteral("calendar"), ThemeStyle::color(theme_.colors.primary)),
                                   text(form_.dateText(date)));
    button->setObjectName(expiry ? QStringLiteral("expiryDate") : QStringLiteral("manufacturingDate"));
    button->setCursor(Qt::PointingHandCursor);
    const Argb colour = date ? theme_.colors.onSurface : withOpacity(theme_.colors.onSurface, 0.4);
    setWidgetStyleSheet(button,
                        QStringLiteral("QPushButton { text-align: left; padding: 12px; color: %1; border: 1px solid "
                                       "%2; border-radius: 12px; background: %3; }")
                            .arg(ThemeStyle::cssColor(colour), ThemeStyle::cssColor(withOpacity(theme_.divider, 0.4)),
                                 ThemeStyle::cssColor(theme_.colors.surface)));
    // The handler outlives this method, so it takes expiry by value; a reference, as addDate uses
    // for its own captures, would be dead by the first click.
    connect(button, &QPushButton::clicked, this, [this, expiry] { pickDate(expiry); });
    box->addWidget(button);
    dates->addLayout(box, 1);
  };
  addDate(text(l10n.manufacturingDate()), form_.manufacturingDate, false);
  addDate(text(l10n.expiryDate()), form_.expiryDate, true);
  column->addLayout(dates);
  fill(batchHolder_, new QuellCard(theme_, content));
}

// A cancelled picker leaves the stored date alone. A chosen date goes into form_ first, and the
// batch card is then remade, because the button's text and colour are set only when it is built.
void StockEntryScreen::pickDate(bool expiry) {
  const StockEntryForm::DateBounds bounds = expiry ? form_.expiryBounds() : form_.manufacturingBounds();
  const std::optional<DateTime> chosen =
      DatePickerUtils::showQuellDatePicker(this, container_, bounds.first, bounds.initial, bounds.last);
  if (!chosen) return;
  (expiry ? form_.expiryDate : form_.manufacturingDate) = *chosen;
  refreshBatch();
}

// When form_ has no summary to give, the null content hides the holder. Edits to quantity, cost,
// unit or vendor all end here.
void StockEntryScreen::refreshSummary() {
  if (!summaryHolder_) return;
  const std::optional<StockFormSummary> summary = form_.summary();
  fill(summaryHolder_, summary ? summaryCard(*summary, modeIcon(), theme_.customColors.success) : nullptr);
}

}  // namespace quellix::app
