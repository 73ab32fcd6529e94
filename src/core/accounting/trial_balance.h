#pragma once

#include <string>
#include <vector>

#include "core/model/ledger.h"

namespace quellix {

// The trial balance as the screen shows it: rows by ledger name, a positive balance in the debit
// column and a negative one in the credit column, and the two column totals.
struct TrialBalanceRow {
  int64_t ledgerId = 0;
  std::string name;
  double debit = 0;
  double credit = 0;
};

struct TrialBalance {
  std::vector<TrialBalanceRow> rows;
  double totalDebit = 0;
  double totalCredit = 0;

  // From the ledgers `ReportsService::getTrialBalance` returns.
  static TrialBalance of(const std::vector<Ledger>& ledgers);
};

}  // namespace quellix
