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

// Period sums of the journal per ledger, answered from per-organisation, per-ledger totals that
// SQLite triggers on the journal tables keep in step with the lines, whichever code writes them
// (postings, stock postings, voids, restores, clears), in the writer's own transaction. Three
// levels: a total per UTC day, per UTC calendar month and per UTC calendar year. A period is read
// as whole years, then whole months, then whole days, and the ragged ends of a period from the
// lines themselves, so any bounds give exact sums while a balance sheet over years of books reads
// a few rows per ledger. Days, months and years are UTC ones: the totals do not depend on the
// time zone the program runs in. Everything before a day late in its year is read as the whole
// years through that one, less the rest of that year (fewer rows than its months so far).
//
// The day level and the month and year levels have triggers of their own: books written by a
// version that keeps only the day level keep every level right, and a database that has the day
// level only gets the others filled from it.
class LedgerDayTotals {
 public:
  static constexpr const char* kTable = "LedgerDayTotal";
  static constexpr const char* kMonthTable = "LedgerMonthTotal";
  static constexpr const char* kYearTable = "LedgerYearTotal";

  // Creates whichever levels are missing, with their triggers, filled from the lines (the day
  // level) or from the day totals (months and years), in one write transaction (joining the one
  // open). Cheap when they exist. Not on a read-only database.
  static void ensure(db::Database& db);
  // Whether the day level and its triggers are there.
  static bool exists(db::Database& db);
  // Whether every level and every trigger is there.
  static bool complete(db::Database& db);
  // Drops every level and its triggers, inside the write transaction open, for a writer that
  // replaces the whole journal: `ensure` in the same transaction then builds them from the lines
  // in bulk instead of a trigger per row written.
  static void dropForBulkWrite(db::Database& db);

  // Sums per ledger of the organisation's lines dated from `from` (inclusive) to `to`
  // (exclusive); an absent bound is open. Ordered by ledger id; ledgers without lines are absent.
  // With `ledgers`, only those ledgers (sorted ascending or not) are summed and returned.
  static std::vector<LedgerPeriodSum> sumsByLedger(db::Database& db, const std::string& orgId,
                                                   std::optional<DateTime> from, std::optional<DateTime> to,
                                                   const std::vector<int64_t>* ledgers = nullptr);
  // The same straight from the lines, reading every one in the period.
  static std::vector<LedgerPeriodSum> lineSumsByLedger(db::Database& db, const std::string& orgId,
                                                       std::optional<DateTime> from, std::optional<DateTime> to);
  // The stored totals of one level (kTable, kMonthTable or kYearTable) over the whole journal,
  // for checks.
  static std::vector<LedgerPeriodSum> storedTotalsByLedger(db::Database& db, const std::string& orgId,
                                                           const char* level = kTable);

  // The calendar keys the month and year levels use: a UTC day number (days since 1970-01-01)
  // to its month as year * 100 + month and to its year; the first day of such a month.
  static int64_t monthOfDay(int64_t day);
  static int64_t yearOfDay(int64_t day);
  static int64_t firstDayOfMonth(int64_t month);
};

}  // namespace quellix
