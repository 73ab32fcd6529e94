#include "core/accounting/trial_balance.h"

#include <algorithm>
#include <utility>

namespace quellix {

TrialBalance TrialBalance::of(const std::vector<Ledger>& ledgers) {
  TrialBalance out;
  for (const Ledger& ledger : ledgers) {
    TrialBalanceRow row;
    row.ledgerId = ledger.id;
    row.name = ledger.name;
    if (ledger.currentBalance > 0) {
      row.debit = ledger.currentBalance;
    } else {
      row.credit = -ledger.currentBalance;
    }
    out.totalDebit += row.debit;
    out.totalCredit += row.credit;
    out.rows.push_back(std::move(row));
  }
  std::stable_sort(out.rows.begin(), out.rows.end(),
                   [](const TrialBalanceRow& a, const TrialBalanceRow& b) { return a.name < b.name; });
  return out;
}

}  // namespace quellix
