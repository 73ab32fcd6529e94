#include "core/model/product_search_log.h"

#include <string>

#include "core/model/read_model_query.h"
#include "core/util/error.h"

namespace quellix {

namespace {

// The id a bulk write logs: every product may have changed.
constexpr int64_t kEverything = -1;
// Every this many entries the log drops those more than twice as old.
constexpr int64_t kTrimEvery = 2'048;

const std::string& table() {
  static const std::string name = std::string("\"") + ProductSearchLog::kTable + "\"";
  return name;
}

constexpr const char* kSearchLogTriggers[] = {"ProductSearchLog_v1_insert", "ProductSearchLog_v2_update",
                                              "ProductSearchLog_v1_delete", "ProductSearchLog_v1_trim"};
// Logged only writes of the searched texts, the active flag and the organisation; the stock and
// the prices went unlogged.
constexpr const char* kRetiredTriggers[] = {"ProductSearchLog_v1_update"};

std::string triggersSql() {
  const std::string log = "INSERT INTO " + table() + " (productId) VALUES ";
  std::string sql;
  sql += std::string("CREATE TRIGGER IF NOT EXISTS \"") + kSearchLogTriggers[0] +
         "\" AFTER INSERT ON \"Product\" BEGIN " + log + "(NEW.id); END;";
  sql += std::string("CREATE TRIGGER IF NOT EXISTS \"") + kSearchLogTriggers[1] +
         "\" AFTER UPDATE ON \"Product\" BEGIN " + log + "(NEW.id); INSERT INTO " + table() +
         " (productId) SELECT OLD.id WHERE OLD.id IS NOT NEW.id; END;";
  sql += std::string("CREATE TRIGGER IF NOT EXISTS \"") + kSearchLogTriggers[2] +
         "\" AFTER DELETE ON \"Product\" BEGIN " + log + "(OLD.id); END;";
  sql += std::string("CREATE TRIGGER IF NOT EXISTS \"") + kSearchLogTriggers[3] + "\" AFTER INSERT ON " + table() +
         " WHEN NEW.seq % " + std::to_string(kTrimEvery) + " = 0 BEGIN DELETE FROM " + table() +
         " WHERE seq <= NEW.seq - " + std::to_string(2 * kTrimEvery) + "; END;";
  return sql;
}

bool triggersPresent(db::Database& db) {
  std::string names;
  for (const char* trigger : kSearchLogTriggers) names += std::string(names.empty() ? "'" : ", '") + trigger + "'";
  ReadModelQuery query(db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (" + names + ")");
  return query.next() && query.integer(0) == static_cast<int64_t>(std::size(kSearchLogTriggers));
}

}  // namespace

bool ProductSearchLog::available(db::Database& db) { return db.hasTables(table()); }

void ProductSearchLog::ensure(db::Database& db) {
  if (db.readOnly()) return;
  if (available(db) && triggersPresent(db)) return;
  db.write([&] {
    // Seq numbers only grow (AUTOINCREMENT), so a reader never mistakes a new entry for one it saw.
    db.exec("CREATE TABLE IF NOT EXISTS " + table() +
            " (seq INTEGER PRIMARY KEY AUTOINCREMENT, productId INTEGER NOT NULL)");
    // Products written while the triggers were missing are not in the log.
    db.exec("INSERT INTO " + table() + " (productId) VALUES (" + std::to_string(kEverything) + ")");
    for (const char* trigger : kRetiredTriggers) db.exec(std::string("DROP TRIGGER IF EXISTS \"") + trigger + "\"");
    db.exec(triggersSql());
  });
}

void ProductSearchLog::dropForBulkWrite(db::Database& db) {
  if (!db.inWriteTransaction()) throw Error("The product log's triggers are dropped only inside a write transaction.");
  for (const char* trigger : kSearchLogTriggers) db.exec(std::string("DROP TRIGGER IF EXISTS \"") + trigger + "\"");
  for (const char* trigger : kRetiredTriggers) db.exec(std::string("DROP TRIGGER IF EXISTS \"") + trigger + "\"");
  if (available(db)) db.exec("INSERT INTO " + table() + " (productId) VALUES (" + std::to_string(kEverything) + ")");
}

int64_t ProductSearchLog::newest(db::Database& db) {
  ReadModelQuery query(db, "SELECT coalesce(max(seq), 0) FROM " + table());
  return query.next() ? query.integer(0) : 0;
}

std::optional<std::vector<int64_t>> ProductSearchLog::writtenSince(db::Database& db, int64_t after) {
  int64_t oldest = 0;
  int64_t newestSeq = 0;
  {
    ReadModelQuery bounds(db, "SELECT coalesce(min(seq), 0), coalesce(max(seq), 0) FROM " + table());
    if (!bounds.next()) return std::nullopt;
    oldest = bounds.integer(0);
    newestSeq = bounds.integer(1);
  }
  if (newestSeq == after) return std::vector<int64_t>{};
  // Behind the log's start, or ahead of its end (a log made again): it cannot tell.
  if (newestSeq < after || oldest > after + 1) return std::nullopt;
  ReadModelQuery written(db, "SELECT DISTINCT productId FROM " + table() + " WHERE seq > ?1 ORDER BY productId");
  written.bind(1, after);
  std::vector<int64_t> ids;
  while (written.next()) {
    if (written.integer(0) == kEverything) return std::nullopt;
    ids.push_back(written.integer(0));
  }
  return ids;
}

}  // namespace quellix
