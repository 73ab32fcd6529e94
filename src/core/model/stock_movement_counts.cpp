#include "core/model/stock_movement_counts.h"

#include <string>
#include <vector>

#include "core/model/read_model_query.h"
#include "core/util/error.h"

namespace quellix {

namespace {

// The version is in the names: a changed definition gets new ones, and the old go when the new
// are made.
constexpr const char* kCountsTable = "StockMovementCount_v1";
constexpr const char* kCountsTriggerPrefix = "StockMovementCount_v1_";
// A product's own rows have scope 0 (a movement without a product counts under -1); the rows
// of every product together have scope 1 and product 0.
std::string countsCreateSql() {
  const std::string table = std::string("\"") + kCountsTable + "\"";
  // One upsert per row of `who` (NEW or OLD), for its product and for every product.
  const auto change = [&](const std::string& who, const char* by) {
    std::string sql;
    for (const std::string& scopeAndProduct : {"0, coalesce(" + who + ".\"productId\", -1)", std::string("1, 0")}) {
      sql += "INSERT INTO " + table + " (orgId, scope, productId, type, n) SELECT " + who + ".\"orgId\", " +
             scopeAndProduct + ", coalesce(" + who + ".\"type\", ''), " + by + " WHERE " + who +
             ".\"orgId\" IS NOT NULL ON CONFLICT (orgId, scope, productId, type) DO UPDATE SET n = n + excluded.n;";
    }
    return sql;
  };
  const std::string trigger = std::string("CREATE TRIGGER \"") + kCountsTriggerPrefix;
  return "CREATE TABLE " + table +
         " (orgId TEXT NOT NULL, scope INTEGER NOT NULL, productId INTEGER NOT NULL, type TEXT NOT NULL,"
         " n INTEGER NOT NULL, PRIMARY KEY (orgId, scope, productId, type)) WITHOUT ROWID;" +
         trigger + "insert\" AFTER INSERT ON \"StockEntry\" BEGIN " + change("NEW", "1") + " END;" + trigger +
         "delete\" AFTER DELETE ON \"StockEntry\" BEGIN " + change("OLD", "-1") + " END;" + trigger +
         "update\" AFTER UPDATE OF \"orgId\", \"productId\", \"type\" ON \"StockEntry\" WHEN"
         " (OLD.\"orgId\", OLD.\"productId\", OLD.\"type\") IS NOT (NEW.\"orgId\", NEW.\"productId\", NEW.\"type\")"
         " BEGIN " +
         change("OLD", "-1") + change("NEW", "1") + " END;" + "INSERT INTO " + table +
         " (orgId, scope, productId, type, n) SELECT \"orgId\", 0, coalesce(\"productId\", -1),"
         " coalesce(\"type\", ''), count(*) FROM \"StockEntry\" WHERE \"orgId\" IS NOT NULL GROUP BY 1, 3, 4;" +
         "INSERT INTO " + table + " (orgId, scope, productId, type, n) SELECT orgId, 1, 0, type, sum(n) FROM " + table +
         " GROUP BY 1, 4;";
}

// Drops the table and its triggers, of this version or an older one.
void dropCounts(db::Database& db) {
  std::vector<std::string> triggers;
  std::vector<std::string> tables;
  {
    ReadModelQuery query(
        db,
        "SELECT type, name FROM sqlite_master WHERE (type = 'trigger' OR type = 'table') AND name LIKE "
        "'StockMovementCount\\_%' ESCAPE '\\'");
    while (query.next()) (query.text(0) == "trigger" ? triggers : tables).push_back(query.text(1));
  }
  for (const std::string& name : triggers) db.exec("DROP TRIGGER IF EXISTS \"" + name + "\"");
  for (const std::string& name : tables) db.exec("DROP TABLE IF EXISTS \"" + name + "\"");
}

// Whether the table is there; the table and its triggers come and go together, in one transaction.
bool countsAvailable(db::Database& db) { return db.hasTables(std::string("\"") + kCountsTable + "\""); }

}  // namespace

void StockMovementCounts::ensure(db::Database& db) {
  if (db.readOnly() || countsAvailable(db)) return;
  {
    // A database opened with only some of the collections keeps nothing: its readers count.
    ReadModelQuery tables(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'StockEntry'");
    tables.next();
    if (tables.integer(0) != 1) return;
  }
  db.write([&] {
    dropCounts(db);
    db.exec(countsCreateSql());
  });
}

void StockMovementCounts::dropForBulkWrite(db::Database& db) {
  if (!db.inWriteTransaction()) throw Error("The kept movement counts are dropped only inside a write transaction.");
  dropCounts(db);
}

std::optional<int64_t> StockMovementCounts::count(db::Database& db, const std::string& orgId,
                                                  std::optional<int64_t> productId,
                                                  std::optional<StockEntryType> type) {
  if (!countsAvailable(db)) return std::nullopt;
  std::string sql =
      std::string("SELECT total(n) FROM \"") + kCountsTable + "\" WHERE orgId = ?1 AND scope = ?2 AND productId = ?3";
  if (type) sql += " AND type = ?4";
  ReadModelQuery query(db, sql);
  query.bind(1, orgId).bind(2, int64_t{productId ? 0 : 1}).bind(3, productId.value_or(0));
  if (type) query.bind(4, std::string_view(enumName(*type)));
  return query.next() ? query.integer(0) : 0;
}

}  // namespace quellix
