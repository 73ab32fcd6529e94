#include "core/screens/purchases/purchase_invoice_draft.h"

#include "core/screens/purchases/purchase_form_numbers.h"

namespace quellix {

bool PurchaseInvoiceDraft::isEffectivelyEmpty() const {
  const bool blankNotes = !notes || PurchaseFormNumbers::trimmed(*notes).empty();
  return !vendorId && discount <= PurchaseFormNumbers::kContentThreshold && blankNotes && paymentMode == "cash" &&
         paidAmount.value_or(0) <= PurchaseFormNumbers::kContentThreshold && lines.empty();
}

}  // namespace quellix
