#include "compare/plain_statements.h"

#include "core/model/ledger_day_totals.h"
#include "core/util/error.h"

namespace quellix::compare {

namespace {

std::vector<PlainLedgerRow> run(sqlite3* db, const char* sql, const std::string& orgId,
                                const std::vector<int64_t>& numbers) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    throw Error(std::string("plain query: ") + sqlite3_errmsg(db));
  }
  sqlite3_bind_text(stmt, 1, orgId.data(), static_cast<int>(orgId.size()), SQLITE_STATIC);
  for (size_t i = 0; i < numbers.size(); ++i) sqlite3_bind_int64(stmt, static_cast<int>(i + 2), numbers[i]);
  std::vector<PlainLedgerRow> rows;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    rows.push_back(PlainLedgerRow{sqlite3_column_int64(stmt, 0), name ? name : "", sqlite3_column_int64(stmt, 2),
                                  sqlite3_column_double(stmt, 3)});
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) throw Error(std::string("plain query: ") + sqlite3_errmsg(db));
  return rows;
}

}  // namespace

std::vector<PlainLedgerRow> plainTrialBalance(sqlite3* db, const std::string& orgId) {
  return run(db,
             "SELECT id, name, groupId, currentBalance FROM \"Ledger\" WHERE orgId = ?1 AND abs(currentBalance) > "
             "0.0001",
             orgId, {});
}

std::vector<PlainLedgerRow> plainBalanceSheet(sqlite3* db, const std::string& orgId, DateTime end) {
  const int64_t at = end.microsecondsSinceEpoch();
  const int64_t day = civil::floorDiv(at, DateTime::kMicrosPerDay);
  const int64_t month = LedgerDayTotals::monthOfDay(day);
  const int64_t year = LedgerDayTotals::yearOfDay(day);
  return run(
      db,
      "SELECT l.id, l.name, l.groupId, s.net FROM (SELECT ledgerId, total(net) AS net FROM ("
      " SELECT ledgerId, debit - credit AS net FROM \"LedgerYearTotal\" WHERE orgId = ?1 AND year < ?2"
      " UNION ALL SELECT ledgerId, debit - credit FROM \"LedgerMonthTotal\""
      "  WHERE orgId = ?1 AND month >= ?3 AND month < ?4"
      " UNION ALL SELECT ledgerId, debit - credit FROM \"LedgerDayTotal\" WHERE orgId = ?1 AND day >= ?5 AND day < ?6"
      " UNION ALL SELECT li.ledgerId, li.debit - li.credit FROM \"JournalEntry\" e"
      "  JOIN \"JournalEntry_lines\" li ON li._parent = e.id"
      "  WHERE e.orgId = ?1 AND e.date >= ?7 AND e.date < ?8 AND li.ledgerId IS NOT NULL)"
      " GROUP BY ledgerId) s JOIN \"Ledger\" l ON l.id = s.ledgerId",
      orgId,
      {year, year * 100 + 1, month, LedgerDayTotals::firstDayOfMonth(month), day, day * DateTime::kMicrosPerDay, at});
}

}  // namespace quellix::compare
