#pragma once

#include <string>

#include "core/util/date_time.h"

namespace quellix {

// One journal entry that touches a ledger, as listed when the ledger cannot be deleted.
struct TransactionSummary {
  std::string voucherNumber;
  DateTime date;
  std::string type;  // the label of the number's prefix
  double amount = 0;
  bool isDebit = false;

  bool operator==(const TransactionSummary&) const = default;
};

}  // namespace quellix
