#include "core/model/kept_totals.h"

#include <string>
#include <vector>

#include "core/db/errors.h"
#include "core/model/read_model_query.h"
#include "core/util/error.h"

namespace quellix {

namespace {

// Names carry a version: a changed definition gets new names, and `ensure` rebuilds the tables
// and every trigger when any current one is missing.
constexpr const char* kVersion = "v1";
constexpr const char* kTables[] = {"KeptCount", "InvoicePartyTotal", "SoldProductTotal"};

// The counted tables: the kind of a row, as an SQL expression over the row `R`.
struct CountedTable {
  const char* table;
  const char* kind;  // "R" stands for NEW or OLD
  const char* kindColumns;
};
constexpr CountedTable kCounted[] = {
    {"Invoice", "coalesce(R.\"type\", '')", "\"type\""},
    {"Expense", "''", nullptr},
    {"Voucher", "''", nullptr},
    {"Product", "CASE WHEN R.\"isActive\" = 1 THEN 'active' ELSE '' END", "\"isActive\""},
    {"Customer", "CASE WHEN R.\"isActive\" = 1 THEN 'active' ELSE '' END", "\"isActive\""},
};

constexpr const char* kCountedStatus = "('confirmed', 'paid', 'partiallyPaid')";

std::string replaceRow(std::string text, const std::string& row) {
  for (size_t at = text.find("R."); at != std::string::npos; at = text.find("R.", at + row.size())) {
    text.replace(at, 1, row);
  }
  return text;
}

std::string triggerName(const std::string& what) { return std::string("Kept_") + kVersion + "_" + what; }

// Every trigger, by name, with its statement.
std::vector<std::pair<std::string, std::string>> triggers() {
  std::vector<std::pair<std::string, std::string>> out;
  const auto add = [&](const std::string& what, const std::string& sql) {
    const std::string name = triggerName(what);
    out.emplace_back(name, "CREATE TRIGGER \"" + name + "\" " + sql);
  };

  // Row counts.
  for (const CountedTable& counted : kCounted) {
    const std::string table = counted.table;
    const auto key = [&](const std::string& row) {
      return "'" + table + "', " + row + ".\"orgId\", " + replaceRow(counted.kind, row);
    };
    // Rows without an organisation belong to no list and are not counted.
    const std::string plusNew = "INSERT INTO \"KeptCount\" (tbl, orgId, kind, n) SELECT " + key("NEW") +
                                ", 1 WHERE NEW.\"orgId\" IS NOT NULL"
                                " ON CONFLICT (tbl, orgId, kind) DO UPDATE SET n = n + 1;";
    const std::string minusOld =
        "UPDATE \"KeptCount\" SET n = n - 1 WHERE (tbl, orgId, kind) = (" + key("OLD") + ");"
        " DELETE FROM \"KeptCount\" WHERE n <= 0 AND (tbl, orgId, kind) = (" + key("OLD") + ");";
    add(table + "_count_insert", "AFTER INSERT ON \"" + table + "\" BEGIN " + plusNew + " END;");
    add(table + "_count_delete", "AFTER DELETE ON \"" + table + "\" BEGIN " + minusOld + " END;");
    const std::string columns = std::string("\"orgId\"") + (counted.kindColumns ? std::string(", ") + counted.kindColumns : "");
    add(table + "_count_update", "AFTER UPDATE OF " + columns + " ON \"" + table + "\" WHEN (" + key("OLD") +
                                     ") IS NOT (" + key("NEW") + ") BEGIN " + minusOld + " " + plusNew + " END;");
  }

  // Grand totals per party of the counted invoices.
  const auto partyOf = [](const std::string& row) {
    return row + ".\"orgId\" IS NOT NULL AND " + row + ".\"type\" IS NOT NULL AND " + row + ".\"status\" IN " +
           kCountedStatus + " AND coalesce(" + row + ".\"partyName\", '') <> ''";
  };
  const std::string partyIn =
      "INSERT INTO \"InvoicePartyTotal\" (orgId, type, partyName, total, invoices) SELECT NEW.\"orgId\", NEW.\"type\","
      " NEW.\"partyName\", coalesce(NEW.\"grandTotal\", 0), 1 WHERE " + partyOf("NEW") +
      " ON CONFLICT (orgId, type, partyName) DO UPDATE SET total = total + excluded.total, invoices = invoices + 1;";
  const std::string partyKey = "(OLD.\"orgId\", OLD.\"type\", OLD.\"partyName\")";
  const std::string partyOut =
      "UPDATE \"InvoicePartyTotal\" SET total = total - coalesce(OLD.\"grandTotal\", 0), invoices = invoices - 1"
      " WHERE " + partyOf("OLD") + " AND (orgId, type, partyName) = " + partyKey + ";"
      " DELETE FROM \"InvoicePartyTotal\" WHERE invoices <= 0 AND (orgId, type, partyName) = " + partyKey + ";";
  add("party_insert", "AFTER INSERT ON \"Invoice\" BEGIN " + partyIn + " END;");
  add("party_delete", "AFTER DELETE ON \"Invoice\" BEGIN " + partyOut + " END;");
  add("party_update",
      "AFTER UPDATE OF \"orgId\", \"type\", \"status\", \"partyName\", \"grandTotal\" ON \"Invoice\" BEGIN " + partyOut +
          " " + partyIn + " END;");

  // Line totals per product of the counted sale invoices. An invoice's lines are stored after the
  // invoice and taken out before it, but every order is covered: a line counts while its invoice
  // exists and is a counted sale.
  const auto soldOf = [](const std::string& row) {
    return row + ".\"orgId\" IS NOT NULL AND " + row + ".\"type\" = 'sale' AND " + row + ".\"status\" IN " +
           kCountedStatus;
  };
  const std::string lineIn =
      "INSERT INTO \"SoldProductTotal\" (orgId, productName, total, lines) SELECT i.\"orgId\","
      " coalesce(NEW.\"productName\", 'Unknown'), coalesce(NEW.\"lineTotal\", 0), 1 FROM \"Invoice\" i"
      " WHERE i.id = NEW._parent AND " + soldOf("i") +
      " ON CONFLICT (orgId, productName) DO UPDATE SET total = total + excluded.total, lines = lines + 1;";
  const std::string lineKey =
      "(SELECT i.\"orgId\", coalesce(OLD.\"productName\", 'Unknown') FROM \"Invoice\" i WHERE i.id = OLD._parent AND " +
      soldOf("i") + ")";
  const std::string lineOut =
      "UPDATE \"SoldProductTotal\" SET total = total - coalesce(OLD.\"lineTotal\", 0), lines = lines - 1"
      " WHERE (orgId, productName) = " + lineKey + ";"
      " DELETE FROM \"SoldProductTotal\" WHERE lines <= 0 AND (orgId, productName) = " + lineKey + ";";
  add("sold_line_insert", "AFTER INSERT ON \"Invoice_items\" BEGIN " + lineIn + " END;");
  add("sold_line_delete", "AFTER DELETE ON \"Invoice_items\" BEGIN " + lineOut + " END;");
  add("sold_line_update", "AFTER UPDATE OF _parent, \"productName\", \"lineTotal\" ON \"Invoice_items\" BEGIN " +
                              lineOut + " " + lineIn + " END;");
  // Every line of invoice `who`, grouped by product, taken out of or put into the totals.
  const auto invoiceLinesOut = [&](const std::string& who) {
    const std::string ofName = " FROM \"Invoice_items\" l WHERE l._parent = " + who +
                               ".id AND coalesce(l.\"productName\", 'Unknown') = \"SoldProductTotal\".productName)";
    const std::string names =
        "(SELECT coalesce(l.\"productName\", 'Unknown') FROM \"Invoice_items\" l WHERE l._parent = " + who + ".id)";
    return "UPDATE \"SoldProductTotal\" SET total = total - (SELECT total(l.\"lineTotal\")" + ofName +
           ", lines = lines - (SELECT count(*)" + ofName + " WHERE " + soldOf(who) + " AND orgId = " + who +
           ".\"orgId\" AND productName IN " + names + ";" + " DELETE FROM \"SoldProductTotal\" WHERE lines <= 0 AND orgId = " +
           who + ".\"orgId\" AND productName IN " + names + ";";
  };
  const auto invoiceLinesIn = [&](const std::string& who) {
    return "INSERT INTO \"SoldProductTotal\" (orgId, productName, total, lines) SELECT " + who +
           ".\"orgId\", coalesce(l.\"productName\", 'Unknown'), total(l.\"lineTotal\"), count(*)"
           " FROM \"Invoice_items\" l WHERE l._parent = " + who + ".id AND " + soldOf(who) +
           " GROUP BY 2 ON CONFLICT (orgId, productName) DO UPDATE SET total = total + excluded.total,"
           " lines = lines + excluded.lines;";
  };
  add("sold_invoice_insert", "AFTER INSERT ON \"Invoice\" WHEN " + soldOf("NEW") + " BEGIN " + invoiceLinesIn("NEW") +
                                 " END;");
  add("sold_invoice_update",
      "AFTER UPDATE OF \"orgId\", \"type\", \"status\" ON \"Invoice\" WHEN OLD.\"orgId\" IS NOT NEW.\"orgId\" OR (" +
          soldOf("OLD") + ") IS NOT (" + soldOf("NEW") + ") BEGIN " + invoiceLinesOut("OLD") + " " +
          invoiceLinesIn("NEW") + " END;");
  add("sold_invoice_delete", "BEFORE DELETE ON \"Invoice\" WHEN " + soldOf("OLD") + " BEGIN " +
                                 invoiceLinesOut("OLD") + " END;");
  return out;
}

std::string tablesSql() {
  return "CREATE TABLE \"KeptCount\" (tbl TEXT NOT NULL, orgId TEXT NOT NULL, kind TEXT NOT NULL,"
         " n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tbl, orgId, kind)) WITHOUT ROWID;"
         "CREATE TABLE \"InvoicePartyTotal\" (orgId TEXT NOT NULL, type TEXT NOT NULL, partyName TEXT NOT NULL,"
         " total REAL NOT NULL DEFAULT 0, invoices INTEGER NOT NULL DEFAULT 0,"
         " PRIMARY KEY (orgId, type, partyName)) WITHOUT ROWID;"
         "CREATE TABLE \"SoldProductTotal\" (orgId TEXT NOT NULL, productName TEXT NOT NULL,"
         " total REAL NOT NULL DEFAULT 0, lines INTEGER NOT NULL DEFAULT 0,"
         " PRIMARY KEY (orgId, productName)) WITHOUT ROWID;";
}

std::string fillSql() {
  std::string sql;
  for (const CountedTable& counted : kCounted) {
    sql += std::string("INSERT INTO \"KeptCount\" (tbl, orgId, kind, n) SELECT '") + counted.table +
           "', R.\"orgId\", " + counted.kind + ", count(*) FROM \"" + counted.table +
           "\" R WHERE R.\"orgId\" IS NOT NULL GROUP BY 2, 3;";
  }
  sql += std::string("INSERT INTO \"InvoicePartyTotal\" (orgId, type, partyName, total, invoices)"
                     " SELECT \"orgId\", \"type\", \"partyName\", total(\"grandTotal\"), count(*) FROM \"Invoice\""
                     " WHERE \"orgId\" IS NOT NULL AND \"type\" IS NOT NULL AND \"status\" IN ") +
         kCountedStatus + " AND coalesce(\"partyName\", '') <> '' GROUP BY 1, 2, 3;";
  sql += std::string("INSERT INTO \"SoldProductTotal\" (orgId, productName, total, lines)"
                     " SELECT i.\"orgId\", coalesce(l.\"productName\", 'Unknown'), total(l.\"lineTotal\"), count(*)"
                     " FROM \"Invoice\" i JOIN \"Invoice_items\" l ON l._parent = i.id"
                     " WHERE i.\"orgId\" IS NOT NULL AND i.\"type\" = 'sale' AND i.\"status\" IN ") +
         kCountedStatus + " GROUP BY 1, 2;";
  return sql;
}

// Drops the tables and every trigger of theirs, of this version or an older one.
void dropAll(db::Database& db) {
  std::vector<std::string> stale;
  {
    ReadModelQuery query(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'Kept\\_%' ESCAPE '\\'");
    while (query.next()) stale.push_back(query.text(0));
  }
  for (const std::string& name : stale) db.exec("DROP TRIGGER IF EXISTS \"" + name + "\"");
  for (const char* table : kTables) db.exec(std::string("DROP TABLE IF EXISTS \"") + table + "\"");
}

std::optional<int64_t> keptCount(db::Database& db, const std::string& table, const std::string& orgId,
                                 const std::vector<std::string>& kinds, bool except) {
  if (!KeptTotals::available(db)) return std::nullopt;
  std::string sql = "SELECT total(n) FROM \"KeptCount\" WHERE tbl = ?1 AND orgId = ?2";
  if (!kinds.empty()) {
    sql += except ? " AND kind NOT IN (" : " AND kind IN (";
    for (size_t i = 0; i < kinds.size(); ++i) sql += (i ? ", ?" : "?") + std::to_string(i + 3);
    sql += ")";
  }
  ReadModelQuery query(db, sql);
  query.bind(1, table).bind(2, orgId);
  for (size_t i = 0; i < kinds.size(); ++i) query.bind(static_cast<int>(i) + 3, kinds[i]);
  return query.next() ? query.integer(0) : 0;
}

}  // namespace

bool KeptTotals::exists(db::Database& db) {
  static const auto all = triggers();
  std::string sql = "SELECT count(*) FROM sqlite_master WHERE (type = 'table' AND name IN ('KeptCount',"
                    " 'InvoicePartyTotal', 'SoldProductTotal')) OR (type = 'trigger' AND name IN (";
  for (size_t i = 0; i < all.size(); ++i) sql += (i ? ", ?" : "?") + std::to_string(i + 1);
  sql += "))";
  ReadModelQuery query(db, sql);
  for (size_t i = 0; i < all.size(); ++i) query.bind(static_cast<int>(i) + 1, all[i].first);
  query.next();
  return query.integer(0) == static_cast<int64_t>(all.size() + std::size(kTables));
}

bool KeptTotals::available(db::Database& db) {
  return db.hasTables("\"KeptCount\", \"InvoicePartyTotal\", \"SoldProductTotal\"");
}

void KeptTotals::dropForBulkWrite(db::Database& db) {
  if (!db.inWriteTransaction()) throw Error("The kept totals are dropped only inside a write transaction.");
  dropAll(db);
}

void KeptTotals::ensure(db::Database& db) {
  if (db.readOnly() || exists(db)) return;
  {
    // A database opened with only some of the collections (a tool's, a test's) keeps nothing:
    // its readers count the rows themselves.
    ReadModelQuery tables(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('Invoice',"
                         " 'Invoice_items', 'Expense', 'Voucher', 'Product', 'Customer')");
    tables.next();
    if (tables.integer(0) != 6) return;
  }
  db.write([&] {
    dropAll(db);
    std::string sql = tablesSql();
    for (const auto& [name, create] : triggers()) sql += create;
    sql += fillSql();
    db.exec(sql);
  });
}

std::optional<int64_t> KeptTotals::count(db::Database& db, const std::string& table, const std::string& orgId,
                                         const std::vector<std::string>& kinds) {
  return keptCount(db, table, orgId, kinds, false);
}

std::optional<int64_t> KeptTotals::countExcept(db::Database& db, const std::string& table, const std::string& orgId,
                                               const std::vector<std::string>& kinds) {
  return keptCount(db, table, orgId, kinds, true);
}

}  // namespace quellix
