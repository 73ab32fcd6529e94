/*
 * Lays out the column of a return form and keeps it in step with the form's model. An edit goes
 * into the model first; the refresh methods then read the model back and refill the product,
 * settlement and summary holders. syncTexts() copies the model's texts into the four buffers,
 * which belong to the page and so outlast a redraw of the column around them. The holders have to
 * be created before they are refreshed.
 */
#include "app/inventory/stock_form_return_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/text_buffer.h"
#include "core/l10n/app_localizations.h"

namespace quellix::app {

ReturnFormPage::ReturnFormPage(const ScreenContext& context, QWidget* parent)
    : StockFormPage(context, parent),
      quantity_(new TextBuffer(this)),
      refund_(new TextBuffer(this)),
      reference_(new TextBuffer(this)),
      notes_(new TextBuffer(this)) {}

void ReturnFormPage::buildBody(QVBoxLayout* column) {
  // The callbacks below capture this reference, so the model has to outlive the widgets built
  // here.
  ReturnFormModel& form = returnForm();
  const AppLocalizations& l10n = form.l10n();
  const ReturnLook words = look();
  column->addWidget(helpBanner(words.helpIcon, words.colour, words.tint, words.helpText));

  column->addWidget(caption(text(l10n.productNameLabel())));
  column->addWidget(
      productField(text(l10n.searchProduct()), form.selectedProductOption(), [this, &form](std::optional<int> index) {
        // Clearing the field keeps the product; the field's check then refuses the save.
        if (!index) return;
        form.selectProduct(static_cast<std::size_t>(*index));
        productChanged();
      }));
  productHolder_ = holder();
  column->addWidget(productHolder_);

  column->addWidget(caption(words.partyCaption, text(l10n.leaveEmptyForCashRefund())));
  QStringList labels;
  QStringList subtitles;
  for (const std::string& name : form.partyOptionLabels()) labels << text(name);
  for (const std::string& line : form.partyOptionSubtitles()) subtitles << text(line);
  column->addWidget(partyField(
      labels, subtitles,
      [&form](int option, const QString& typed) {
        // The sign is tested before the cast, because -1 turned into a size_t would be a huge
        // index.
        return option >= 0 && form.partyOptionMatches(static_cast<std::size_t>(option), typed.toStdString());
      },
      form.partyOptionIndex(), words.partyHint, words.partyIcon,
      [this, &form](std::optional<int> option) {
        // An empty option means no party, and refreshSettlement() then empties the settlement
        // holder.
        form.chooseParty(option ? std::optional<std::size_t>(static_cast<std::size_t>(*option)) : std::nullopt);
        refreshSettlement();
        refreshSummary();
      }));

  column->addWidget(caption(text(l10n.returnQuantity())));
  // Kept in a member because the unit depends on the product: refreshProduct() rewrites this label
  // in place instead of building the field again.
  unitSuffix_ = label(text(form.quantitySuffix()), theme_.textTheme.bodyMedium, 600, theme_.colors.secondary);
  unitSuffix_->setWordWrap(false);
  CustomTextField* quantity =
      numberField(quantity_, QStringLiteral("0"), iconLabel(QStringLiteral("calculator"), theme_.colors.primary, 18),
                  unitSuffix_, fieldCheck([&form](std::string_view typed) { return form.quantityError(typed); }),
                  [this, &form](const QString& typed) {
                    if (const std::optional<StockFormToast> toast = form.editQuantity(typed.toStdString()))
                      showToast(*toast);
                    // Runs with or without a toast, so the field shows the quantity the model
                    // holds after the edit, which may differ from what was typed, and the refund
                    // text is brought up to date with it.
                    productChanged();
                  });
  quantity->setObjectName(QStringLiteral("returnQuantity"));
  column->addWidget(quantity);

  column->addWidget(caption(words.refundCaption, words.refundHelp));
  CustomTextField* refund =
      numberField(refund_, QStringLiteral("0.00"),
                  label(text(form.currencySymbol()), theme_.textTheme.bodyLarge, 600, theme_.colors.primary), nullptr,
                  fieldCheck([&form](std::string_view typed) { return form.refundError(typed); }),
                  [this, &form](const QString& typed) {
                    form.editRefund(typed.toStdString());
                    // Only the summary is drawn again; the texts are not synced from here, unlike
                    // after an edit of the quantity.
                    refreshSummary();
                  });
  refund->setObjectName(QStringLiteral("refundAmount"));
  column->addWidget(refund);
  addAfterRefund(column);

  settlementHolder_ = holder();
  column->addWidget(settlementHolder_);

  column->addWidget(caption(words.referenceCaption));
  CustomTextField* reference =
      plainField(reference_, words.referenceHint, iconLabel(QStringLiteral("receipt"), theme_.colors.primary, 18),
                 [&form](const QString& typed) { form.invoiceReferenceText = typed.toStdString(); });
  reference->setObjectName(QStringLiteral("invoiceReference"));
  column->addWidget(reference);
  column->addWidget(caption(text(l10n.notes()) + QLatin1Char(' ') + text(l10n.optionalLabel())));
  column->addWidget(plainField(
      notes_, text(l10n.reasonForReturn()), iconLabel(QStringLiteral("notebook-tabs"), theme_.colors.primary, 18),
      [&form](const QString& typed) { form.notesText = typed.toStdString(); }, 2));

  summaryHolder_ = holder();
  column->addWidget(summaryHolder_);
  // These calls come last because they need the holders made above. Earlier in a first draw the
  // pointers are still null and the refreshes would do nothing; in a later draw they would still
  // point at the holders of the previous column.
  syncTexts();
  refreshProduct();
  refreshSettlement();
  refreshSummary();
}

void ReturnFormPage::productChanged() {
  syncTexts();
  refreshProduct();
  refreshSummary();
}

void ReturnFormPage::syncTexts() {
  ReturnFormModel& form = returnForm();
  quantity_->setText(text(form.quantityText()));
  refund_->setText(text(form.refundText()));
  reference_->setText(text(form.invoiceReferenceText));
  notes_->setText(text(form.notesText));
  syncOwnTexts();
}

// Before buildBody() has run there is no holder and the call does nothing. With no product chosen
// the holder is emptied, and productExtras() is asked for parts only when there is a product.
void ReturnFormPage::refreshProduct() {
  if (!productHolder_) return;
  ReturnFormModel& form = returnForm();
  if (unitSuffix_) unitSuffix_->setText(text(form.quantitySuffix()));
  const std::optional<Product>& product = form.selectedProduct();
  if (!product) return fill(productHolder_, nullptr);
  auto* parts = new QWidget;
  auto* column = new QVBoxLayout(parts);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addWidget(productCard(*product, {{text(form.productCardLine()), theme_.colors.secondary}}));
  if (QWidget* extras = productExtras()) column->addWidget(extras);
  fill(productHolder_, parts);
}

// The choice between cash and account exists only with a party, so without one the holder is left
// empty.
void ReturnFormPage::refreshSettlement() {
  if (!settlementHolder_) return;
  ReturnFormModel& form = returnForm();
  if (!form.selectedParty()) return fill(settlementHolder_, nullptr);
  const AppLocalizations& l10n = form.l10n();
  const ReturnLook words = look();
  const QString cash = text(l10n.cashRefund());
  const bool first = words.firstOnAccount;
  // Turns the model's flag into a card position. With cash first (first is false) and
  // settleOnAccount() true, the two differ and the second card, 1, is marked.
  const int chosen = form.settleOnAccount() == first ? 0 : 1;
  fill(settlementHolder_,
       choiceCard(text(l10n.settlementMethod()), first ? words.onAccountTitle : cash,
                  first ? words.onAccountDetail : words.cashDetail, first ? cash : words.onAccountTitle,
                  first ? words.cashDetail : words.onAccountDetail, chosen, [this, &form, first](int picked) {
                    // The reverse of the mapping above: with cash first, picking card 1 compares
                    // false with false and gives true, on account. Both lines have to change
                    // together.
                    form.setSettleOnAccount((picked == 0) == first);
                    // The settlement card itself is not refilled, as the press comes from inside
                    // it.
                    refreshSummary();
                  }));
}

// A model without a summary gives an empty holder, so no stale card stays behind after the data it
// was drawn from has gone.
void ReturnFormPage::refreshSummary() {
  if (!summaryHolder_) return;
  const std::optional<StockFormSummary> summary = returnForm().summary();
  fill(summaryHolder_, summary ? summaryCard(*summary, look().helpIcon, look().colour) : nullptr);
}

}  // namespace quellix::app
