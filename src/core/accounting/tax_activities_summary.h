#pragma once

#include <vector>

#include "core/model/tax_entry.h"

namespace quellix {

// The totals of a tax report: output tax, input tax and what remains to pay (negative when more
// tax was paid on inputs than charged on outputs).
struct TaxSummary {
  double totalPayable = 0;
  double totalReceivable = 0;
  double netPayable = 0;

  bool operator==(const TaxSummary&) const = default;
};

inline TaxSummary summarizeTaxEntries(const std::vector<TaxEntry>& entries) {
  TaxSummary summary;
  for (const TaxEntry& entry : entries) {
    if (entry.type == TaxEntryType::payable) {
      summary.totalPayable += entry.taxAmount;
    } else {
      summary.totalReceivable += entry.taxAmount;
    }
  }
  summary.netPayable = summary.totalPayable - summary.totalReceivable;
  return summary;
}

}  // namespace quellix
