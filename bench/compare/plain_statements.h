#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/util/date_time.h"

namespace quellix::compare {

// One ledger's row of a statement as a plain query gives it.
struct PlainLedgerRow {
  int64_t id = 0;
  std::string name;
  int64_t groupId = 0;
  double balance = 0;  // debit − credit
};

// What a statement costs SQLite itself: one statement over the program's own tables, prepared,
// stepped and copied out, with nothing of the program between. The statements must be no
// slower than a small multiple of these.

// The trial balance: every ledger of the organisation whose balance is not zero, with its name,
// group and balance, from the balances the ledgers keep.
std::vector<PlainLedgerRow> plainTrialBalance(sqlite3* db, const std::string& orgId);

// The balance sheet's figures: each ledger's balance from everything posted before `end`, with its
// name and group. The kept totals are read as whole UTC years before the year of `end`'s UTC day,
// that year's whole months before that day's month, that month's days before that day, and the
// lines of that day before `end`, summed per ledger by SQLite.
std::vector<PlainLedgerRow> plainBalanceSheet(sqlite3* db, const std::string& orgId, DateTime end);

}  // namespace quellix::compare
