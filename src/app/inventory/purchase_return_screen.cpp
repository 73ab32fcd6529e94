/*
 * Supplies the vendor side of the shared return page: its wording and colours, and a card for
 * picking the batches to send back. The state lives in form_, and the page's widgets are drawn
 * from it. Picking or clearing batches changes the form first and then calls productChanged() to
 * bring the page in line.
 */
#include "app/inventory/purchase_return_screen.h"

#include <QPointer>

#include "app/pos/batch_selector_dialog.h"
#include "core/l10n/app_localizations.h"

namespace quellix::app {

PurchaseReturnScreen::PurchaseReturnScreen(const ScreenContext& context, QWidget* parent)
    : ReturnFormPage(context, parent), form_(*context.container, *context.l10n) {
  setObjectName(QStringLiteral("PurchaseReturnScreen"));
  // Called here and not left to the base constructor, which runs before form_ exists and cannot
  // reach this class's overrides.
  rebuild();
}

QString PurchaseReturnScreen::saveLabel() const { return text(form_.l10n().saveReturn()); }

ReturnFormPage::ReturnLook PurchaseReturnScreen::look() const {
  const AppLocalizations& l10n = form_.l10n();
  ReturnLook look;
  look.helpIcon = QStringLiteral("undo-2");
  look.helpText = text(l10n.purchaseReturnHelpText());
  look.colour = theme_.colors.error;
  look.tint = withOpacity(theme_.colors.error, 0.08);
  look.partyCaption = text(l10n.vendorOptionalForCashRefund());
  look.partyHint = text(l10n.searchVendors());
  look.partyIcon = QStringLiteral("store");
  look.refundCaption = text(l10n.refundCreditAmount());
  look.refundHelp = text(l10n.amountToReceiveBackFromVendor());
  look.referenceCaption = text(l10n.originalInvoiceRefOptional());
  look.referenceHint = QStringLiteral("e.g. INV-001");
  look.onAccountTitle = text(l10n.adjustAp());
  look.onAccountDetail = text(l10n.reducePayable());
  look.cashDetail = text(l10n.receiveCash());
  look.firstOnAccount = true;
  return look;
}

QWidget* PurchaseReturnScreen::productExtras() {
  const AppLocalizations& l10n = form_.l10n();
  const bool picked = !form_.batchPicks().empty();
  return batchCard(
      text(l10n.specificBatchesOptional()), text(picked ? l10n.editBatches() : l10n.selectBatches()),
      picked ? text(form_.batchPicksText()) : QString(), [this] { pickBatches(); },
      [this] {
        form_.clearBatchPicks();
        productChanged();
      });
}

// Does nothing when the form offers no picker options.
void PurchaseReturnScreen::pickBatches() {
  const std::optional<BatchChoice::Options> options = form_.batchPickerOptions();
  if (!options) return;
  // The dialog answers through a callback that may come after this page is gone; the QPointer is
  // null by then.
  QPointer<PurchaseReturnScreen> self(this);
  BatchSelectorDialog::open(this, container_, theme_, *form_.selectedProduct(), *options,
                            [self](std::optional<std::vector<BatchSelection>> picks) {
                              // No value leaves the earlier picks as they were, while an empty
                              // list counts as an answer and is handed to the form.
                              if (!self || !picks) return;
                              self->form_.takeBatchPicks(std::move(*picks));
                              self->productChanged();
                            });
}

}  // namespace quellix::app
