#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/db/database.h"
#include "core/util/date_time.h"

namespace quellix {

// What one ledger's lines add up to over a period (only lines of the organisation's entries).
struct LedgerPeriodSum {
  int64_t ledgerId = 0;
  double debit = 0;
  double credit = 0;
  int64_t lines = 0;

  double net() const { return debit - credit; }
};

// Period sums of the journal per ledger, answered from a per-organisation, per-ledger, per-day
// total that SQLite triggers on the journal tables keep in step with the lines, whichever code
// writes them (postings, stock postings, voids, restores, clears). Whole days come from the
// totals, the ragged ends of a period from the lines themselves, so any bounds give exact sums.
// Days are UTC days: the totals do not depend on the time zone the program runs in.
class LedgerDayTotals {
 public:
  static constexpr const char* kTable = "LedgerDayTotal";

  // Creates the totals table and its triggers when they are missing, filled from the lines
  // already stored, in one write transaction. Cheap when they exist. Not on a read-only database.
  static void ensure(db::Database& db);
  static bool exists(db::Database& db);

  // Sums per ledger of the organisation's lines dated from `from` (inclusive) to `to`
  // (exclusive); an absent bound is open. Ordered by ledger id; ledgers without lines are absent.
  static std::vector<LedgerPeriodSum> sumsByLedger(db::Database& db, const std::string& orgId,
                                                   std::optional<DateTime> from, std::optional<DateTime> to);
  // The same straight from the lines, reading every one in the period.
  static std::vector<LedgerPeriodSum> lineSumsByLedger(db::Database& db, const std::string& orgId,
                                                       std::optional<DateTime> from, std::optional<DateTime> to);
  // The stored day totals themselves over the whole journal, for checks.
  static std::vector<LedgerPeriodSum> storedTotalsByLedger(db::Database& db, const std::string& orgId);
};

}  // namespace quellix
