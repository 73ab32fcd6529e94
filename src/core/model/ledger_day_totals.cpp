#include "core/model/ledger_day_totals.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/db/errors.h"
#include "core/model/read_model_query.h"
#include "core/util/error.h"

namespace quellix {

namespace {

constexpr int64_t kDay = DateTime::kMicrosPerDay;

// Trigger names carry a version: a changed definition gets new names, and `ensure` rebuilds
// everything when any of the current ones is missing.
constexpr const char* kLineInsert = "LedgerDayTotal_v3_line_insert";
constexpr const char* kLineDelete = "LedgerDayTotal_v3_line_delete";
constexpr const char* kLineUpdate = "LedgerDayTotal_v3_line_update";
constexpr const char* kEntryMove = "LedgerDayTotal_v3_entry_move";
constexpr const char* kEntryDelete = "LedgerDayTotal_v3_entry_delete";
constexpr const char* kTriggers[] = {kLineInsert, kLineDelete, kLineUpdate, kEntryMove, kEntryDelete};
constexpr const char* kOldTriggers[] = {
    "LedgerDayTotal_v1_line_insert", "LedgerDayTotal_v1_line_delete", "LedgerDayTotal_v1_line_update",
    "LedgerDayTotal_v1_entry_move",  "LedgerDayTotal_v1_entry_delete", "LedgerDayTotal_v2_line_insert",
    "LedgerDayTotal_v2_line_delete", "LedgerDayTotal_v2_line_update", "LedgerDayTotal_v2_entry_move",
    "LedgerDayTotal_v2_entry_delete", "LedgerDayTotal_v2_drop_empty"};

// The UTC day number of a microsecond date column, rounding down also before 1970.
std::string dayOf(const std::string& micros) {
  const std::string x = "coalesce(" + micros + ", 0)";
  return "((" + x + " - (((" + x + " % 86400000000) + 86400000000) % 86400000000)) / 86400000000)";
}

std::string schemaSql() {
  // A bucket whose last line leaves is dropped by the statement that takes the line out, never
  // by a trigger on the totals themselves: such a trigger would run on every line posted too.
  const std::string oldBucket = "(SELECT coalesce(e.orgId, ''), " + dayOf("e.date") +
                                ", OLD.ledgerId FROM \"JournalEntry\" e WHERE e.id = OLD._parent)";
  const std::string takeOutOld =
      "UPDATE \"LedgerDayTotal\" SET debit = debit - coalesce(OLD.debit, 0), credit = credit - coalesce(OLD.credit, 0),"
      " lines = lines - 1 WHERE OLD.ledgerId IS NOT NULL AND (orgId, day, ledgerId) = " + oldBucket + ";"
      " DELETE FROM \"LedgerDayTotal\" WHERE lines <= 0 AND OLD.ledgerId IS NOT NULL AND (orgId, day, ledgerId) = " +
      oldBucket + ";";
  const std::string putInNew =
      "INSERT INTO \"LedgerDayTotal\" (orgId, day, ledgerId, debit, credit, lines)"
      " SELECT coalesce(e.orgId, ''), " + dayOf("e.date") + ", NEW.ledgerId, coalesce(NEW.debit, 0),"
      " coalesce(NEW.credit, 0), 1 FROM \"JournalEntry\" e WHERE e.id = NEW._parent AND NEW.ledgerId IS NOT NULL"
      " ON CONFLICT (orgId, day, ledgerId) DO UPDATE SET debit = debit + excluded.debit,"
      " credit = credit + excluded.credit, lines = lines + 1;";
  // Every line of entry `who` taken out of (or put into) the bucket of that entry's date.
  const auto takeOutEntry = [](const std::string& who) {
    const std::string org = "coalesce(" + who + ".orgId, '')";
    const std::string day = dayOf(who + ".date");
    const std::string ofLedger =
        " FROM \"JournalEntry_lines\" l WHERE l._parent = " + who + ".id AND l.ledgerId = \"LedgerDayTotal\".ledgerId)";
    return "UPDATE \"LedgerDayTotal\" SET debit = debit - (SELECT total(l.debit)" + ofLedger +
           ", credit = credit - (SELECT total(l.credit)" + ofLedger + ", lines = lines - (SELECT count(*)" + ofLedger +
           " WHERE orgId = " + org + " AND day = " + day +
           " AND ledgerId IN (SELECT l.ledgerId FROM \"JournalEntry_lines\" l WHERE l._parent = " + who + ".id);" +
           " DELETE FROM \"LedgerDayTotal\" WHERE orgId = " + org + " AND day = " + day + " AND lines <= 0;";
  };

  std::string sql =
      "CREATE TABLE \"LedgerDayTotal\" (orgId TEXT NOT NULL, day INTEGER NOT NULL, ledgerId INTEGER NOT NULL,"
      " debit REAL NOT NULL DEFAULT 0, credit REAL NOT NULL DEFAULT 0, lines INTEGER NOT NULL DEFAULT 0,"
      " PRIMARY KEY (orgId, day, ledgerId)) WITHOUT ROWID;";
  sql += std::string("CREATE TRIGGER \"") + kLineInsert + "\" AFTER INSERT ON \"JournalEntry_lines\"" +
         " WHEN NEW.ledgerId IS NOT NULL BEGIN " + putInNew + " END;";
  sql += std::string("CREATE TRIGGER \"") + kLineDelete + "\" AFTER DELETE ON \"JournalEntry_lines\"" +
         " WHEN OLD.ledgerId IS NOT NULL BEGIN " + takeOutOld + " END;";
  sql += std::string("CREATE TRIGGER \"") + kLineUpdate + "\" AFTER UPDATE ON \"JournalEntry_lines\" BEGIN " +
         takeOutOld + " " + putInNew + " END;";
  sql += std::string("CREATE TRIGGER \"") + kEntryMove + "\" AFTER UPDATE OF date, orgId ON \"JournalEntry\"" +
         " WHEN OLD.date IS NOT NEW.date OR OLD.orgId IS NOT NEW.orgId BEGIN " + takeOutEntry("OLD") +
         " INSERT INTO \"LedgerDayTotal\" (orgId, day, ledgerId, debit, credit, lines)"
         " SELECT coalesce(NEW.orgId, ''), " + dayOf("NEW.date") + ", l.ledgerId, total(l.debit), total(l.credit),"
         " count(*) FROM \"JournalEntry_lines\" l WHERE l._parent = NEW.id AND l.ledgerId IS NOT NULL"
         " GROUP BY l.ledgerId ON CONFLICT (orgId, day, ledgerId) DO UPDATE SET debit = debit + excluded.debit,"
         " credit = credit + excluded.credit, lines = lines + excluded.lines; END;";
  // The store deletes an entry's lines before the entry; this covers any other order.
  sql += std::string("CREATE TRIGGER \"") + kEntryDelete + "\" BEFORE DELETE ON \"JournalEntry\" BEGIN " +
         takeOutEntry("OLD") + " END;";
  sql += "INSERT INTO \"LedgerDayTotal\" (orgId, day, ledgerId, debit, credit, lines)"
         " SELECT coalesce(e.orgId, ''), " + dayOf("e.date") + ", l.ledgerId, total(l.debit), total(l.credit), count(*)"
         " FROM \"JournalEntry\" e JOIN \"JournalEntry_lines\" l ON l._parent = e.id"
         " WHERE l.ledgerId IS NOT NULL GROUP BY 1, 2, 3;";
  return sql;
}

// The month and year levels. Their triggers are apart from the day level's, so that a version
// that knows only the day level, finding its own triggers, leaves these in place and running.
constexpr const char* kMonthLineInsert = "LedgerMonthTotal_v1_line_insert";
constexpr const char* kMonthLineDelete = "LedgerMonthTotal_v1_line_delete";
constexpr const char* kMonthLineUpdate = "LedgerMonthTotal_v1_line_update";
constexpr const char* kMonthEntryMove = "LedgerMonthTotal_v1_entry_move";
constexpr const char* kMonthEntryDelete = "LedgerMonthTotal_v1_entry_delete";
constexpr const char* kMonthTriggers[] = {kMonthLineInsert, kMonthLineDelete, kMonthLineUpdate, kMonthEntryMove,
                                          kMonthEntryDelete};

// A level of calendar totals: its table, its key column and the key of a UTC day number.
struct CalendarLevel {
  const char* table;
  const char* column;
  bool month;  // the key is year * 100 + month; otherwise the year
};
constexpr CalendarLevel kMonths{"LedgerMonthTotal", "month", true};
constexpr CalendarLevel kYears{"LedgerYearTotal", "year", false};
constexpr CalendarLevel kCalendarLevels[] = {kMonths, kYears};

// The level's key of the day number `day` (an SQL expression). SQLite's own calendar covers the
// years 0000 to 9999 and is cheap; any other day gets the same proleptic Gregorian arithmetic
// in integers (days to civil date), which the program uses too.
std::string calendarKeyOf(const std::string& day, bool month) {
  const int64_t first = civil::daysFromCivil(0, 1, 1);
  const int64_t last = civil::daysFromCivil(9999, 12, 31);
  const std::string common = std::string(month ? "%Y%m" : "%Y");
  const std::string fast = "CAST(strftime('" + common + "', " + day + " * 86400, 'unixepoch') AS INTEGER)";
  const std::string year = "era * 400 + yoe + (mp >= 10)";
  const std::string slow =
      "(SELECT " + (month ? "(" + year + ") * 100 + (CASE WHEN mp < 10 THEN mp + 3 ELSE mp - 9 END)" : year) +
      " FROM (SELECT era, yoe, (5 * (doe - (365 * yoe + yoe / 4 - yoe / 100)) + 2) / 153 AS mp"
      " FROM (SELECT era, doe, (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365 AS yoe"
      " FROM (SELECT (z - doe) / 146097 AS era, doe FROM (SELECT z, ((z % 146097) + 146097) % 146097 AS doe"
      " FROM (SELECT " + day + " + 719468 AS z))))))";
  return "(CASE WHEN " + day + " BETWEEN " + std::to_string(first) + " AND " + std::to_string(last) + " THEN " +
         fast + " ELSE " + slow + " END)";
}

std::string calendarSchemaSql() {
  std::string insertLine;
  std::string removeLine;
  std::string moveEntry;
  std::string removeEntry;
  std::string tables;
  std::string fill;
  for (const CalendarLevel& level : kCalendarLevels) {
    const std::string table = std::string("\"") + level.table + "\"";
    const std::string column = level.column;
    const auto keyOf = [&](const std::string& micros) { return calendarKeyOf(dayOf(micros), level.month); };
    tables += "CREATE TABLE " + table + " (orgId TEXT NOT NULL, " + column +
              " INTEGER NOT NULL, ledgerId INTEGER NOT NULL, debit REAL NOT NULL DEFAULT 0,"
              " credit REAL NOT NULL DEFAULT 0, lines INTEGER NOT NULL DEFAULT 0,"
              " PRIMARY KEY (orgId, " + column + ", ledgerId)) WITHOUT ROWID;";
    const std::string upsert = " ON CONFLICT (orgId, " + column + ", ledgerId) DO UPDATE SET debit = debit + excluded.debit,"
                               " credit = credit + excluded.credit, lines = lines + ";
    insertLine += "INSERT INTO " + table + " (orgId, " + column + ", ledgerId, debit, credit, lines)"
                  " SELECT coalesce(e.orgId, ''), " + keyOf("e.date") + ", NEW.ledgerId, coalesce(NEW.debit, 0),"
                  " coalesce(NEW.credit, 0), 1 FROM \"JournalEntry\" e WHERE e.id = NEW._parent AND NEW.ledgerId IS NOT NULL" +
                  upsert + "1;";
    const std::string oldBucket = "(SELECT coalesce(e.orgId, ''), " + keyOf("e.date") +
                                  ", OLD.ledgerId FROM \"JournalEntry\" e WHERE e.id = OLD._parent)";
    removeLine += "UPDATE " + table + " SET debit = debit - coalesce(OLD.debit, 0), credit = credit - coalesce(OLD.credit, 0),"
                  " lines = lines - 1 WHERE OLD.ledgerId IS NOT NULL AND (orgId, " + column + ", ledgerId) = " + oldBucket + ";"
                  " DELETE FROM " + table + " WHERE lines <= 0 AND OLD.ledgerId IS NOT NULL AND (orgId, " + column +
                  ", ledgerId) = " + oldBucket + ";";
    // Every line of entry OLD taken out of the bucket of that entry's date.
    const std::string ofLedger =
        " FROM \"JournalEntry_lines\" l WHERE l._parent = OLD.id AND l.ledgerId = " + table + ".ledgerId)";
    const std::string oldOrg = "coalesce(OLD.orgId, '')";
    const std::string oldKey = keyOf("OLD.date");
    removeEntry += "UPDATE " + table + " SET debit = debit - (SELECT total(l.debit)" + ofLedger +
                   ", credit = credit - (SELECT total(l.credit)" + ofLedger + ", lines = lines - (SELECT count(*)" +
                   ofLedger + " WHERE orgId = " + oldOrg + " AND " + column + " = " + oldKey +
                   " AND ledgerId IN (SELECT l.ledgerId FROM \"JournalEntry_lines\" l WHERE l._parent = OLD.id);"
                   " DELETE FROM " + table + " WHERE orgId = " + oldOrg + " AND " + column + " = " + oldKey +
                   " AND lines <= 0;";
    moveEntry += "INSERT INTO " + table + " (orgId, " + column + ", ledgerId, debit, credit, lines)"
                 " SELECT coalesce(NEW.orgId, ''), " + keyOf("NEW.date") + ", l.ledgerId, total(l.debit), total(l.credit),"
                 " count(*) FROM \"JournalEntry_lines\" l WHERE l._parent = NEW.id AND l.ledgerId IS NOT NULL"
                 " GROUP BY l.ledgerId" + upsert + "excluded.lines;";
    fill += "INSERT INTO " + table + " (orgId, " + column + ", ledgerId, debit, credit, lines) SELECT orgId, " +
            calendarKeyOf("day", level.month) + ", ledgerId, total(debit), total(credit), sum(lines)"
            " FROM \"LedgerDayTotal\" GROUP BY 1, 2, 3;";
  }
  std::string sql = tables;
  sql += std::string("CREATE TRIGGER \"") + kMonthLineInsert + "\" AFTER INSERT ON \"JournalEntry_lines\"" +
         " WHEN NEW.ledgerId IS NOT NULL BEGIN " + insertLine + " END;";
  sql += std::string("CREATE TRIGGER \"") + kMonthLineDelete + "\" AFTER DELETE ON \"JournalEntry_lines\"" +
         " WHEN OLD.ledgerId IS NOT NULL BEGIN " + removeLine + " END;";
  sql += std::string("CREATE TRIGGER \"") + kMonthLineUpdate + "\" AFTER UPDATE ON \"JournalEntry_lines\" BEGIN " +
         removeLine + " " + insertLine + " END;";
  sql += std::string("CREATE TRIGGER \"") + kMonthEntryMove + "\" AFTER UPDATE OF date, orgId ON \"JournalEntry\"" +
         " WHEN OLD.date IS NOT NEW.date OR OLD.orgId IS NOT NEW.orgId BEGIN " + removeEntry + " " + moveEntry + " END;";
  sql += std::string("CREATE TRIGGER \"") + kMonthEntryDelete + "\" BEFORE DELETE ON \"JournalEntry\" BEGIN " +
         removeEntry + " END;";
  // Filled from the day totals, which hold the same lines: a row per ledger and day rather than
  // one per line.
  return sql + fill;
}

using SumsById = std::map<int64_t, LedgerPeriodSum>;

// Adds the rows (ledgerId, debit, credit, lines) of a grouped query into `sums`.
void collect(ReadModelQuery& query, SumsById& sums) {
  while (query.next()) {
    LedgerPeriodSum& sum = sums[query.integer(0)];
    sum.ledgerId = query.integer(0);
    sum.debit += query.real(1);
    sum.credit += query.real(2);
    sum.lines += query.integer(3);
  }
}

// " AND <column> IN (...)" for the ledgers asked for, or nothing for every ledger.
std::string ledgerFilter(const char* column, const std::vector<int64_t>* ledgers) {
  if (ledgers == nullptr) return "";
  std::string sql = std::string(" AND ") + column + " IN (";
  for (size_t i = 0; i < ledgers->size(); ++i) sql += (i ? ", " : "") + std::to_string((*ledgers)[i]);
  return sql + ")";
}

// Lines dated in [from, to); an absent bound is open.
void addLineSums(db::Database& db, const std::string& orgId, std::optional<int64_t> from, std::optional<int64_t> to,
                 const std::vector<int64_t>* ledgers, SumsById& sums) {
  if (from && to && *from >= *to) return;
  std::string sql =
      "SELECT l.ledgerId, total(l.debit), total(l.credit), count(*) FROM \"JournalEntry\" e"
      " JOIN \"JournalEntry_lines\" l ON l._parent = e.id WHERE e.orgId = ?1 AND l.ledgerId IS NOT NULL";
  if (from) sql += " AND e.date >= ?2";
  if (to) sql += " AND e.date < ?3";
  ReadModelQuery query(db, sql + ledgerFilter("l.ledgerId", ledgers) + " GROUP BY l.ledgerId");
  query.bind(1, orgId);
  if (from) query.bind(2, *from);
  if (to) query.bind(3, *to);
  collect(query, sums);
}

// The rows of one level of totals with keys in [first, end), either bound open.
struct KeyRange {
  const char* table;
  const char* column;
  std::optional<int64_t> first;
  std::optional<int64_t> end;
  bool subtract = false;  // taken away from the ranges added

  bool empty() const { return first && end && *first >= *end; }
};

// Adds the ranges' totals into `sums`, read in one statement.
void addTotals(db::Database& db, const std::string& orgId, const std::vector<KeyRange>& ranges,
               const std::vector<int64_t>* ledgers, SumsById& sums) {
  std::string sql;
  std::vector<int64_t> bounds;
  for (const KeyRange& range : ranges) {
    if (range.empty()) continue;
    if (!sql.empty()) sql += " UNION ALL ";
    const char* sign = range.subtract ? "-" : "";
    sql += std::string("SELECT ledgerId, ") + sign + "debit, " + sign + "credit, " + sign + "lines FROM \"" +
           range.table + "\" WHERE orgId = ?1";
    for (const auto& [bound, op] : {std::pair{range.first, " >= ?"}, std::pair{range.end, " < ?"}}) {
      if (!bound) continue;
      bounds.push_back(*bound);
      sql += std::string(" AND ") + range.column + op + std::to_string(bounds.size() + 1);
    }
    sql += ledgerFilter("ledgerId", ledgers);
  }
  if (sql.empty()) return;
  ReadModelQuery query(db, sql);
  query.bind(1, orgId);
  for (size_t i = 0; i < bounds.size(); ++i) query.bind(static_cast<int>(i + 2), bounds[i]);
  // Added up here in the order the rows come, rather than by GROUP BY, which would first sort
  // them by ledger.
  std::unordered_map<int64_t, LedgerPeriodSum> byLedger;
  while (query.next()) {
    LedgerPeriodSum& sum = byLedger[query.integer(0)];
    sum.debit += query.real(1);
    sum.credit += query.real(2);
    sum.lines += query.integer(3);
  }
  for (const auto& [ledgerId, sum] : byLedger) {
    LedgerPeriodSum& into = sums[ledgerId];
    into.ledgerId = ledgerId;
    into.debit += sum.debit;
    into.credit += sum.credit;
    into.lines += sum.lines;
  }
}

int64_t nextMonth(int64_t month) {
  return civil::floorMod(month, 100) == 12 ? (civil::floorDiv(month, 100) + 1) * 100 + 1 : month + 1;
}

// The whole UTC days [firstDay, endDay) (either bound open) as whole years, whole months and the
// days left at either end.
std::vector<KeyRange> calendarRanges(std::optional<int64_t> firstDay, std::optional<int64_t> endDay) {
  const char* const days = LedgerDayTotals::kTable;
  if (firstDay && endDay && *firstDay >= *endDay) return {};
  // The first whole month, and the month whose start ends the whole ones.
  std::optional<int64_t> firstMonth;
  std::optional<int64_t> endMonth;
  if (firstDay) {
    const int64_t month = LedgerDayTotals::monthOfDay(*firstDay);
    firstMonth = LedgerDayTotals::firstDayOfMonth(month) == *firstDay ? month : nextMonth(month);
  }
  if (endDay) endMonth = LedgerDayTotals::monthOfDay(*endDay);
  if (firstMonth && endMonth && *firstMonth >= *endMonth) return {{days, "day", firstDay, endDay}};
  if (!firstDay && endDay) {
    // Everything before a day late in its year (a balance sheet at a year's end) reads fewer
    // rows as the whole years through that one, less the rest of it: a month has about as many
    // rows as a fortnight of days, a year about as many as a month and a half.
    const int64_t monthStart = LedgerDayTotals::firstDayOfMonth(*endMonth);
    const int64_t following = nextMonth(*endMonth);
    const int64_t monthEnd = LedgerDayTotals::firstDayOfMonth(following);
    const int64_t monthOfYear = civil::floorMod(*endMonth, 100);
    const int64_t forward = (monthOfYear - 1) * 14 + (*endDay - monthStart);
    const int64_t backward = 20 + (12 - monthOfYear) * 14 + (monthEnd - *endDay);
    if (backward < forward) {
      const int64_t nextYear = civil::floorDiv(*endMonth, 100) + 1;
      return {{kYears.table, kYears.column, std::nullopt, nextYear},
              {kMonths.table, kMonths.column, following, nextYear * 100 + 1, true},
              {days, "day", *endDay, monthEnd, true}};
    }
  }
  std::vector<KeyRange> ranges;
  if (firstMonth) ranges.push_back({days, "day", firstDay, LedgerDayTotals::firstDayOfMonth(*firstMonth)});
  if (endMonth) ranges.push_back({days, "day", LedgerDayTotals::firstDayOfMonth(*endMonth), endDay});
  // The same for years within the whole months.
  std::optional<int64_t> firstYear;
  std::optional<int64_t> endYear;
  if (firstMonth) firstYear = civil::floorDiv(*firstMonth, 100) + (civil::floorMod(*firstMonth, 100) == 1 ? 0 : 1);
  if (endMonth) endYear = civil::floorDiv(*endMonth, 100);
  if (firstYear && endYear && *firstYear >= *endYear) {
    ranges.push_back({kMonths.table, kMonths.column, firstMonth, endMonth});
    return ranges;
  }
  if (firstMonth) ranges.push_back({kMonths.table, kMonths.column, firstMonth, *firstYear * 100 + 1});
  if (endMonth) ranges.push_back({kMonths.table, kMonths.column, *endYear * 100 + 1, endMonth});
  ranges.push_back({kYears.table, kYears.column, firstYear, endYear});
  return ranges;
}

std::vector<LedgerPeriodSum> toList(const SumsById& sums) {
  std::vector<LedgerPeriodSum> out;
  out.reserve(sums.size());
  for (const auto& [id, sum] : sums) {
    if (sum.lines > 0) out.push_back(sum);
  }
  return out;
}

std::optional<int64_t> micros(const std::optional<DateTime>& date) {
  if (!date) return std::nullopt;
  return date->microsecondsSinceEpoch();
}

// Which levels are there, triggers included.
struct Levels {
  bool days = false;
  bool calendar = false;
};

Levels levelsPresent(db::Database& db) {
  std::string names = "'LedgerDayTotal', 'LedgerMonthTotal', 'LedgerYearTotal'";
  for (const char* trigger : kTriggers) names += std::string(", '") + trigger + "'";
  for (const char* trigger : kMonthTriggers) names += std::string(", '") + trigger + "'";
  ReadModelQuery query(db, "SELECT name FROM sqlite_master WHERE type IN ('table', 'trigger') AND name IN (" + names + ")");
  int days = 0;
  int calendar = 0;
  while (query.next()) {
    const std::string name = query.text(0);
    if (name == "LedgerDayTotal" || name.rfind("LedgerDayTotal_", 0) == 0) {
      ++days;
    } else {
      ++calendar;
    }
  }
  return Levels{days == 1 + static_cast<int>(std::size(kTriggers)),
                calendar == 2 + static_cast<int>(std::size(kMonthTriggers))};
}

void dropCalendarLevels(db::Database& db) {
  for (const char* trigger : kMonthTriggers) db.exec(std::string("DROP TRIGGER IF EXISTS \"") + trigger + "\"");
  for (const CalendarLevel& level : kCalendarLevels) db.exec(std::string("DROP TABLE IF EXISTS \"") + level.table + "\"");
}

void dropDayLevel(db::Database& db) {
  for (const char* trigger : kOldTriggers) db.exec(std::string("DROP TRIGGER IF EXISTS \"") + trigger + "\"");
  for (const char* trigger : kTriggers) db.exec(std::string("DROP TRIGGER IF EXISTS \"") + trigger + "\"");
  db.exec("DROP TABLE IF EXISTS \"LedgerDayTotal\"");
}

}  // namespace

int64_t LedgerDayTotals::monthOfDay(int64_t day) {
  const civil::Date date = civil::civilFromDays(day);
  return date.year * 100 + date.month;
}

int64_t LedgerDayTotals::yearOfDay(int64_t day) { return civil::civilFromDays(day).year; }

int64_t LedgerDayTotals::firstDayOfMonth(int64_t month) {
  return civil::daysFromCivil(civil::floorDiv(month, 100), static_cast<unsigned>(civil::floorMod(month, 100)), 1);
}

bool LedgerDayTotals::exists(db::Database& db) { return levelsPresent(db).days; }

bool LedgerDayTotals::complete(db::Database& db) {
  const Levels levels = levelsPresent(db);
  return levels.days && levels.calendar;
}

void LedgerDayTotals::ensure(db::Database& db) {
  if (db.readOnly()) return;
  const Levels levels = levelsPresent(db);
  if (levels.days && levels.calendar) return;
  db.write([&] {
    // The months and years are filled from the days, so new days mean new months and years.
    if (!levels.days) {
      dropDayLevel(db);
      db.exec(schemaSql());
    }
    dropCalendarLevels(db);
    db.exec(calendarSchemaSql());
  });
}

void LedgerDayTotals::dropForBulkWrite(db::Database& db) {
  if (!db.inWriteTransaction()) throw Error("The journal's totals are dropped only inside a write transaction.");
  dropCalendarLevels(db);
  dropDayLevel(db);
}

std::vector<LedgerPeriodSum> LedgerDayTotals::sumsByLedger(db::Database& db, const std::string& orgId,
                                                           std::optional<DateTime> from, std::optional<DateTime> to,
                                                           const std::vector<int64_t>* ledgers) {
  if (ledgers != nullptr && ledgers->empty()) return {};
  const Levels levels = levelsPresent(db);
  const std::optional<int64_t> start = micros(from);
  const std::optional<int64_t> end = micros(to);
  SumsById sums;
  if (!levels.days) {
    addLineSums(db, orgId, start, end, ledgers, sums);
    return toList(sums);
  }
  if (start && end && *start >= *end) return {};
  // The whole days inside the period come from the totals; the part of a day before the first
  // whole day and after the last one come from the lines.
  std::optional<int64_t> firstDay;
  std::optional<int64_t> endDay;
  if (start) firstDay = -civil::floorDiv(-*start, kDay);
  if (end) endDay = civil::floorDiv(*end, kDay);
  if (firstDay && endDay && *firstDay >= *endDay) {
    addLineSums(db, orgId, start, end, ledgers, sums);
    return toList(sums);
  }
  addTotals(db, orgId, levels.calendar ? calendarRanges(firstDay, endDay) : std::vector<KeyRange>{{kTable, "day", firstDay, endDay}},
            ledgers, sums);
  if (start) addLineSums(db, orgId, start, *firstDay * kDay, ledgers, sums);
  if (end) addLineSums(db, orgId, *endDay * kDay, end, ledgers, sums);
  return toList(sums);
}

std::vector<LedgerPeriodSum> LedgerDayTotals::lineSumsByLedger(db::Database& db, const std::string& orgId,
                                                               std::optional<DateTime> from,
                                                               std::optional<DateTime> to) {
  SumsById sums;
  addLineSums(db, orgId, micros(from), micros(to), nullptr, sums);
  return toList(sums);
}

std::vector<LedgerPeriodSum> LedgerDayTotals::storedTotalsByLedger(db::Database& db, const std::string& orgId,
                                                                   const char* level) {
  const std::string table = level == std::string(kMonthTable) ? kMonthTable
                            : level == std::string(kYearTable) ? kYearTable
                                                               : kTable;
  SumsById sums;
  ReadModelQuery query(db, "SELECT ledgerId, total(debit), total(credit), sum(lines) FROM \"" + table +
                      "\" WHERE orgId = ?1 GROUP BY ledgerId");
  query.bind(1, orgId);
  collect(query, sums);
  return toList(sums);
}

}  // namespace quellix
