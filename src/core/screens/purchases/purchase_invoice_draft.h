#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/screens/purchases/purchase_invoice_line_draft.h"
#include "core/util/date_time.h"

namespace quellix {

// A snapshot of the purchase invoice form, parked to be brought back later in the same run.
// Never stored: held drafts live in memory only.
struct PurchaseInvoiceDraft {
  std::string id;  // a version-4 UUID
  DateTime createdAt;
  std::optional<int64_t> vendorId;  // none: a cash purchase
  DateTime invoiceDate;
  std::string paymentMode = "cash";  // "cash", "credit" or "split"
  std::optional<double> paidAmount;  // the split amount as typed; none when it was no number
  double discount = 0;
  std::optional<std::string> notes;
  std::vector<PurchaseInvoiceLineDraft> lines;

  // Nothing worth parking: no vendor, discount, notes, paid amount or line, and the mode is cash.
  // The dates never count.
  bool isEffectivelyEmpty() const;

  bool operator==(const PurchaseInvoiceDraft&) const = default;
};

}  // namespace quellix
