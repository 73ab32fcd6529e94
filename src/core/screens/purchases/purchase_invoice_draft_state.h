#pragma once

#include <optional>
#include <vector>

#include "core/screens/purchases/purchase_invoice_draft.h"

namespace quellix {

// The drafts of the purchase invoice: the one the form was last loaded from (not held) and the
// parked ones, oldest first. Immutable: every change makes a new state.
struct PurchaseInvoiceDraftState {
  std::optional<PurchaseInvoiceDraft> activeDraft;
  std::vector<PurchaseInvoiceDraft> heldDrafts;

  // A given list replaces the held drafts; `clearActiveDraft` wins over a given active draft.
  PurchaseInvoiceDraftState copyWith(std::optional<PurchaseInvoiceDraft> newActiveDraft = std::nullopt,
                                     bool clearActiveDraft = false,
                                     std::optional<std::vector<PurchaseInvoiceDraft>> newHeldDrafts = std::nullopt) const;

  bool operator==(const PurchaseInvoiceDraftState&) const = default;
};

}  // namespace quellix
