#pragma once

#include "core/screens/purchases/purchase_invoice_draft_notifier.h"
#include "core/state/state.h"

namespace quellix {

// The purchase invoice's held drafts, for the whole run of the program (in memory only).
inline const auto purchaseInvoiceDraftProvider =
    NotifierProvider<PurchaseInvoiceDraftNotifier>("purchaseInvoiceDraftProvider");

}  // namespace quellix
