#include "core/accounting/ledger_day_totals.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "core/db/errors.h"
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

// A statement prepared for one query and finalised with it.
class Query {
 public:
  Query(db::Database& db, const std::string& sql) : db_(db.handle()) {
    if (db_ == nullptr) throw db::StorageError("The database is closed.");
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) fail();
  }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  Query& bind(int index, const std::string& value) {
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    return false;
  }
  int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  double real(int column) const { return sqlite3_column_double(stmt_, column); }

 private:
  [[noreturn]] void fail() const {
    throw db::StorageError(std::string("The books could not be read: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

using SumsById = std::map<int64_t, LedgerPeriodSum>;

// Adds the rows (ledgerId, debit, credit, lines) of a grouped query into `sums`.
void collect(Query& query, SumsById& sums) {
  while (query.step()) {
    LedgerPeriodSum& sum = sums[query.integer(0)];
    sum.ledgerId = query.integer(0);
    sum.debit += query.real(1);
    sum.credit += query.real(2);
    sum.lines += query.integer(3);
  }
}

// Lines dated in [from, to); an absent bound is open.
void addLineSums(db::Database& db, const std::string& orgId, std::optional<int64_t> from, std::optional<int64_t> to,
                 SumsById& sums) {
  if (from && to && *from >= *to) return;
  std::string sql =
      "SELECT l.ledgerId, total(l.debit), total(l.credit), count(*) FROM \"JournalEntry\" e"
      " JOIN \"JournalEntry_lines\" l ON l._parent = e.id WHERE e.orgId = ?1 AND l.ledgerId IS NOT NULL";
  if (from) sql += " AND e.date >= ?2";
  if (to) sql += " AND e.date < ?3";
  Query query(db, sql + " GROUP BY l.ledgerId");
  query.bind(1, orgId);
  if (from) query.bind(2, *from);
  if (to) query.bind(3, *to);
  collect(query, sums);
}

// Whole UTC days [firstDay, endDay); an absent bound is open.
void addDaySums(db::Database& db, const std::string& orgId, std::optional<int64_t> firstDay,
                std::optional<int64_t> endDay, SumsById& sums) {
  if (firstDay && endDay && *firstDay >= *endDay) return;
  std::string sql = "SELECT ledgerId, debit, credit, lines FROM \"LedgerDayTotal\" WHERE orgId = ?1";
  if (firstDay) sql += " AND day >= ?2";
  if (endDay) sql += " AND day < ?3";
  Query query(db, sql);
  query.bind(1, orgId);
  if (firstDay) query.bind(2, *firstDay);
  if (endDay) query.bind(3, *endDay);
  // Added up here in the order the days come, rather than by GROUP BY, which would first sort a
  // year's rows (a row per ledger and day) by ledger.
  std::unordered_map<int64_t, LedgerPeriodSum> byLedger;
  while (query.step()) {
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

}  // namespace

bool LedgerDayTotals::exists(db::Database& db) {
  Query query(db, "SELECT count(*) FROM sqlite_master WHERE (type = 'table' AND name = 'LedgerDayTotal')"
                  " OR (type = 'trigger' AND name IN (?1, ?2, ?3, ?4, ?5))");
  for (int i = 0; i < 5; ++i) query.bind(i + 1, std::string(kTriggers[i]));
  query.step();
  return query.integer(0) == 6;
}

void LedgerDayTotals::ensure(db::Database& db) {
  if (db.readOnly() || exists(db)) return;
  db.write([&] {
    for (const char* trigger : kOldTriggers) db.exec(std::string("DROP TRIGGER IF EXISTS \"") + trigger + "\"");
    for (const char* trigger : kTriggers) db.exec(std::string("DROP TRIGGER IF EXISTS \"") + trigger + "\"");
    db.exec("DROP TABLE IF EXISTS \"LedgerDayTotal\"");
    db.exec(schemaSql());
  });
}

std::vector<LedgerPeriodSum> LedgerDayTotals::sumsByLedger(db::Database& db, const std::string& orgId,
                                                           std::optional<DateTime> from, std::optional<DateTime> to) {
  if (!exists(db)) return lineSumsByLedger(db, orgId, from, to);
  const std::optional<int64_t> start = micros(from);
  const std::optional<int64_t> end = micros(to);
  if (start && end && *start >= *end) return {};
  // The whole days inside the period come from the totals; the part of a day before the first
  // whole day and after the last one come from the lines.
  std::optional<int64_t> firstDay;
  std::optional<int64_t> endDay;
  if (start) firstDay = -civil::floorDiv(-*start, kDay);
  if (end) endDay = civil::floorDiv(*end, kDay);
  SumsById sums;
  if (firstDay && endDay && *firstDay >= *endDay) {
    addLineSums(db, orgId, start, end, sums);
    return toList(sums);
  }
  addDaySums(db, orgId, firstDay, endDay, sums);
  if (start) addLineSums(db, orgId, start, *firstDay * kDay, sums);
  if (end) addLineSums(db, orgId, *endDay * kDay, end, sums);
  return toList(sums);
}

std::vector<LedgerPeriodSum> LedgerDayTotals::lineSumsByLedger(db::Database& db, const std::string& orgId,
                                                               std::optional<DateTime> from,
                                                               std::optional<DateTime> to) {
  SumsById sums;
  addLineSums(db, orgId, micros(from), micros(to), sums);
  return toList(sums);
}

std::vector<LedgerPeriodSum> LedgerDayTotals::storedTotalsByLedger(db::Database& db, const std::string& orgId) {
  SumsById sums;
  Query query(db,
              "SELECT ledgerId, total(debit), total(credit), sum(lines) FROM \"LedgerDayTotal\""
              " WHERE orgId = ?1 GROUP BY ledgerId");
  query.bind(1, orgId);
  collect(query, sums);
  return toList(sums);
}

}  // namespace quellix
