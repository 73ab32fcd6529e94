#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/screens/purchases/purchase_invoice_draft_state.h"
#include "core/state/state.h"

namespace quellix {

// The purchase invoice's drafts for one user's books. Every operation installs one new state;
// an index outside the held list changes nothing. The drafts start empty again whenever another
// user's database opens (they name that user's vendors and products).
class PurchaseInvoiceDraftNotifier : public Notifier<PurchaseInvoiceDraftState> {
 public:
  // A new draft with a fresh id, made now; the state does not change.
  PurchaseInvoiceDraft createNewDraft(const DateTime& invoiceDate, std::vector<PurchaseInvoiceLineDraft> lines,
                                      std::optional<std::string> notes, std::optional<double> paidAmount,
                                      std::string paymentMode, double discount, std::optional<int64_t> vendorId);

  void setActiveDraft(PurchaseInvoiceDraft draft);
  // Parks the active draft at the end of the held list, unless there is none or it is empty.
  void holdActiveDraft();
  // setActiveDraft, then holdActiveDraft: an empty draft stays active and is not held.
  void holdDraft(PurchaseInvoiceDraft draft);
  // The held draft at `index` becomes active; `currentDraft` is parked in its place at the end
  // of the list unless it is empty, so restoring never loses the form it replaces.
  void restoreHeldDraft(size_t index, const PurchaseInvoiceDraft& currentDraft);
  void discardHeldDraft(size_t index);
  void clearActiveDraft();

 protected:
  PurchaseInvoiceDraftState build(Ref& ref) override;
};

}  // namespace quellix
