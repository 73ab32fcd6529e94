#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/accounting/balance_sheet_data.h"
#include "core/model/ledger.h"

namespace quellix {

// One line of the trial balance: a debit balance in the debit column, any other in the credit
// column, as a positive amount.
struct TrialBalanceTableRow {
  std::string ledgerName;
  double debit = 0;
  double credit = 0;
  bool operator==(const TrialBalanceTableRow&) const = default;
};

struct TrialBalanceTable {
  std::vector<TrialBalanceTableRow> rows;  // by ledger name, plain byte order (capitals first)
  double totalDebit = 0;
  double totalCredit = 0;
};

// The table of the ledgers' current balances. It checks nothing: the two totals stand side by
// side for the reader to compare.
TrialBalanceTable buildTrialBalanceTable(const std::vector<Ledger>& ledgers);

// Assets less liabilities and equity, when that is more than a cent either way; none for books
// that balance. Sums of many amounts carry binary noise, so a difference of a cent and a hair
// of rounding still counts as balanced.
std::optional<double> balanceSheetImbalance(const BalanceSheetData& data);
std::optional<double> balanceSheetImbalance(double difference);

}  // namespace quellix
