/*
 * Splits ledger balances into debit and credit columns with running totals, and decides when a
 * balance sheet's difference is large enough to report. The overload taking the data only fetches
 * the difference and leaves the decision to the other.
 */
#include "core/screens/reports/statement_tables.h"

#include <algorithm>
#include <cmath>

namespace quellix {

namespace {
constexpr double kImbalanceNoise = 1e-9;
}

TrialBalanceTable buildTrialBalanceTable(const std::vector<Ledger>& ledgers) {
  TrialBalanceTable table;
  table.rows.reserve(ledgers.size());
  for (const Ledger& ledger : ledgers) {
    TrialBalanceTableRow row{ledger.name};
    if (ledger.currentBalance > 0) {
      row.debit = ledger.currentBalance;
      table.totalDebit += row.debit;
    } else {
      // A balance of -250 becomes a credit of 250. Zero also lands here, adding nothing to either
      // total.
      row.credit = std::abs(ledger.currentBalance);
      table.totalCredit += row.credit;
    }
    table.rows.push_back(std::move(row));
  }
  // Ledgers sharing a name keep their incoming order.
  std::stable_sort(
      table.rows.begin(), table.rows.end(),
      [](const TrialBalanceTableRow& a, const TrialBalanceTableRow& b) { return a.ledgerName < b.ledgerName; });
  return table;
}

std::optional<double> balanceSheetImbalance(double difference) {
  // The size is compared but the signed difference returned, so the caller can see which side is
  // larger.
  if (std::abs(difference) > BalanceSheetData::kBalancedTolerance + kImbalanceNoise) return difference;
  return std::nullopt;
}

std::optional<double> balanceSheetImbalance(const BalanceSheetData& data) {
  return balanceSheetImbalance(data.difference());
}

}  // namespace quellix
