#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/util/date_time.h"

namespace quellix {

// One line of a held purchase invoice: only lines that had a product are kept.
struct PurchaseInvoiceLineDraft {
  int64_t productId = 0;
  std::optional<std::string> unit;  // none: the product's base unit
  double quantity = 0;              // in `unit`
  double unitCost = 0;              // per `unit`
  std::optional<double> taxRate;    // percent; none when the typed text was no number
  std::optional<std::string> batchNumber;
  std::optional<DateTime> manufacturingDate;
  std::optional<DateTime> expiryDate;

  bool operator==(const PurchaseInvoiceLineDraft&) const = default;
};

}  // namespace quellix
