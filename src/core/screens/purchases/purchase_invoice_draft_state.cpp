/*
 * Builds the next drafts state by taking each field from the caller's replacement, or else copying
 * it from this one.
 */
#include "core/screens/purchases/purchase_invoice_draft_state.h"

namespace quellix {

PurchaseInvoiceDraftState PurchaseInvoiceDraftState::copyWith(
    std::optional<PurchaseInvoiceDraft> newActiveDraft, bool clearActiveDraft,
    std::optional<std::vector<PurchaseInvoiceDraft>> newHeldDrafts) const {
  PurchaseInvoiceDraftState next;
  // Clearing needs no assignment, because next starts without an active draft.
  if (!clearActiveDraft) next.activeDraft = newActiveDraft ? std::move(newActiveDraft) : activeDraft;
  next.heldDrafts = newHeldDrafts ? std::move(*newHeldDrafts) : heldDrafts;
  return next;
}

}  // namespace quellix
