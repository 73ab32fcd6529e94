#include "core/model/transaction_search_text.h"

#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "core/db/sql_builder.h"
#include "core/model/read_model_query.h"
#include "core/util/case_fold.h"
#include "core/util/error.h"

namespace quellix {

namespace {

constexpr const char* kSearchTriggerPrefix = "TransactionSearch_v1_";
constexpr const char* kLogTriggerPrefix = "TransactionSearchLog_v1_";

// The key a bulk write logs: every document may have changed.
constexpr int64_t kEveryDocument = -1;
// Every this many entries the log drops those more than twice as old.
constexpr int64_t kLogTrimEvery = 2'048;

const std::string& logTable() {
  static const std::string name = std::string("\"") + TransactionSearchText::kLogTable + "\"";
  return name;
}

std::string columnOf(const std::string& row, const char* column) { return row + ".\"" + column + "\""; }

// The folded copy the table keeps of a text field.
std::string foldedColumnOf(const std::string& row, const char* field) {
  return row + "." + db::quoteIdentifier(db::foldedColumnName(field));
}

std::string sqlTextLiteral(std::string_view text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// A fixed label as the search text holds it: folded here, so the triggers call no function of
// the program's.
std::string foldedTextLiteral(std::string_view text) { return sqlTextLiteral(foldCase(text)); }

using TextLiteral = std::string (*)(std::string_view);

std::string invoiceLabelCase(const std::string& row, TextLiteral text) {
  return "(CASE " + columnOf(row, "type") + " WHEN 'purchase' THEN " + text("Purchase Bill") +
         " WHEN 'salesReturn' THEN " + text("Credit Note") + " WHEN 'purchaseReturn' THEN " + text("Debit Note") +
         " ELSE " + text("Sales Invoice") + " END)";
}

std::string voucherPartyCase(const std::string& row, TextLiteral text) {
  return "(CASE " + columnOf(row, "type") + " WHEN 1 THEN " + text("PAYMENT") + " WHEN 2 THEN " + text("CONTRA") +
         " ELSE " + text("RECEIPT") + " END)";
}

std::string voucherLabelCase(const std::string& row, TextLiteral text) {
  return "(CASE " + columnOf(row, "type") + " WHEN 1 THEN " + text("Payment") + " WHEN 2 THEN " + text("Contra") +
         " ELSE " + text("Receipt") + " END)";
}

constexpr std::string_view kExpenseParty = "Operating Expense";

// The folded texts of one document, separated, never NULL.
std::string searchTextSql(const std::string& party, const std::string& number, const std::string& label) {
  return "coalesce(" + party + ", '') || char(31) || coalesce(" + number + ", '') || char(31) || " + label;
}

struct Searched {
  const char* table;
  std::function<std::string(const std::string&)> key;  // over a row: NEW, OLD or an alias
  std::function<std::string(const std::string&)> text;
  std::string columns;  // the columns the key and text read
};

// `plain` and `folded` quoted, then the folded copies of `folded`, comma-separated.
std::string searchedColumns(std::initializer_list<const char*> plain, std::initializer_list<const char*> folded) {
  std::string out;
  for (const char* column : plain) out += (out.empty() ? "" : ", ") + db::quoteIdentifier(column);
  for (const char* field : folded) out += ", " + db::quoteIdentifier(field);
  for (const char* field : folded) out += ", " + db::quoteIdentifier(db::foldedColumnName(field));
  return out;
}

std::vector<Searched> searched() {
  using T = TransactionSearchText;
  return {
      {"Invoice", [](const std::string& r) { return r + ".id * 4 + " + T::invoiceCategorySql(r); },
       [](const std::string& r) {
         return searchTextSql(foldedColumnOf(r, "partyName"), foldedColumnOf(r, "invoiceNumber"),
                              invoiceLabelCase(r, foldedTextLiteral));
       },
       searchedColumns({"orgId", "type"}, {"partyName", "invoiceNumber"})},
      {"Expense", [](const std::string& r) { return r + ".id * 4 + " + std::to_string(T::kExpense); },
       [](const std::string& r) {
         return searchTextSql(
             "coalesce(" + foldedColumnOf(r, "payeeName") + ", " + foldedTextLiteral(kExpenseParty) + ")",
             foldedColumnOf(r, "expenseNumber"), foldedTextLiteral("Expense"));
       },
       searchedColumns({"orgId"}, {"payeeName", "expenseNumber"})},
      {"Voucher", [](const std::string& r) { return r + ".id * 4 + " + std::to_string(T::kVoucher); },
       [](const std::string& r) {
         return searchTextSql(voucherPartyCase(r, foldedTextLiteral), foldedColumnOf(r, "voucherNumber"),
                              voucherLabelCase(r, foldedTextLiteral));
       },
       searchedColumns({"orgId", "type"}, {"voucherNumber"})},
  };
}

std::string searchCreateSql() {
  const std::string table = std::string("\"") + TransactionSearchText::kTable + "\"";
  // Folded texts are matched as they are: the index folds nothing itself.
  std::string sql =
      "CREATE VIRTUAL TABLE " + table + " USING fts5(text, orgId UNINDEXED, tokenize = 'trigram case_sensitive 1');";
  for (const Searched& s : searched()) {
    // A stale entry under the key (none is expected) is replaced: the index never fails a write.
    const std::string put = "INSERT OR REPLACE INTO " + table + " (rowid, text, orgId) VALUES (" + s.key("NEW") + ", " +
                            s.text("NEW") + ", NEW.\"orgId\");";
    const std::string drop = "DELETE FROM " + table + " WHERE rowid = " + s.key("OLD") + ";";
    const std::string trigger = std::string("CREATE TRIGGER \"") + kSearchTriggerPrefix + s.table;
    sql += trigger + "_insert\" AFTER INSERT ON \"" + s.table + "\" BEGIN " + put + " END;";
    sql += trigger + "_delete\" AFTER DELETE ON \"" + s.table + "\" BEGIN " + drop + " END;";
    sql += trigger + "_update\" AFTER UPDATE OF " + s.columns + " ON \"" + s.table + "\" BEGIN " + drop + " " + put +
           " END;";
    sql += "INSERT INTO " + table + " (rowid, text, orgId) SELECT " + s.key("R") + ", " + s.text("R") +
           ", R.\"orgId\" FROM \"" + s.table + "\" R;";
  }
  return sql;
}

// The log's triggers: each fires on the same writes as the index's own, and logs the key the
// index drops and the one it puts.
std::vector<std::pair<std::string, std::string>> logTriggers() {
  const std::string log = "INSERT INTO " + logTable() + " (docKey) ";
  std::vector<std::pair<std::string, std::string>> triggers;
  for (const Searched& s : searched()) {
    const std::string name = std::string(kLogTriggerPrefix) + s.table;
    const std::string on = std::string(" ON \"") + s.table + "\" BEGIN ";
    triggers.emplace_back(name + "_insert", "AFTER INSERT" + on + log + "VALUES (" + s.key("NEW") + "); END");
    triggers.emplace_back(name + "_delete", "AFTER DELETE" + on + log + "VALUES (" + s.key("OLD") + "); END");
    triggers.emplace_back(name + "_update", std::string("AFTER UPDATE OF ") + s.columns + on + log + "VALUES (" +
                                                s.key("NEW") + "); " + log + "SELECT " + s.key("OLD") + " WHERE " +
                                                s.key("OLD") + " IS NOT " + s.key("NEW") + "; END");
  }
  triggers.emplace_back(std::string(kLogTriggerPrefix) + "trim",
                        "AFTER INSERT ON " + logTable() + " WHEN NEW.seq % " + std::to_string(kLogTrimEvery) +
                            " = 0 BEGIN DELETE FROM " + logTable() + " WHERE seq <= NEW.seq - " +
                            std::to_string(2 * kLogTrimEvery) + "; END");
  return triggers;
}

// Books from before the search texts were read from folded columns lost the index's triggers
// when they opened (they called fold()); the index is then made again.
bool searchTriggersPresent(db::Database& db) {
  std::string names;
  size_t expected = 0;
  for (const Searched& s : searched()) {
    for (const char* event : {"_insert", "_delete", "_update"}) {
      names += std::string(names.empty() ? "'" : ", '") + kSearchTriggerPrefix + s.table + event + "'";
      ++expected;
    }
  }
  ReadModelQuery query(db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (" + names + ")");
  return query.next() && query.integer(0) == static_cast<int64_t>(expected);
}

bool logTriggersPresent(db::Database& db) {
  const auto triggers = logTriggers();
  std::string names;
  for (const auto& trigger : triggers) names += (names.empty() ? "'" : ", '") + trigger.first + "'";
  ReadModelQuery query(db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (" + names + ")");
  return query.next() && query.integer(0) == static_cast<int64_t>(triggers.size());
}

void dropLogTriggers(db::Database& db) {
  for (const auto& trigger : logTriggers()) db.exec("DROP TRIGGER IF EXISTS \"" + trigger.first + "\"");
}

void dropSearchTexts(db::Database& db) {
  std::vector<std::string> triggers;
  std::vector<std::string> tables;
  {
    ReadModelQuery query(db,
                         "SELECT type, name FROM sqlite_master WHERE (type = 'trigger' OR (type = 'table' AND sql IS "
                         "NOT NULL AND sql LIKE 'CREATE VIRTUAL TABLE%')) AND name LIKE 'TransactionSearch\\_%' "
                         "ESCAPE '\\'");
    while (query.next()) (query.text(0) == "trigger" ? triggers : tables).push_back(query.text(1));
  }
  for (const std::string& name : triggers) db.exec("DROP TRIGGER IF EXISTS \"" + name + "\"");
  for (const std::string& name : tables) db.exec("DROP TABLE IF EXISTS \"" + name + "\"");
}

}  // namespace

// Invoice types are stored by name (an unknown name reads as a sale); voucher types by position
// (an unknown position reads as a receipt).
std::string TransactionSearchText::invoiceCategorySql(const std::string& row) {
  return "(CASE WHEN coalesce(" + columnOf(row, "type") + ", '') IN ('purchase', 'purchaseReturn') THEN 1 ELSE 0 END)";
}

std::string TransactionSearchText::invoiceLabelSql(const std::string& row) {
  return invoiceLabelCase(row, sqlTextLiteral);
}

std::string TransactionSearchText::voucherPartySql(const std::string& row) {
  return voucherPartyCase(row, sqlTextLiteral);
}

std::string TransactionSearchText::voucherLabelSql(const std::string& row) {
  return voucherLabelCase(row, sqlTextLiteral);
}

std::string TransactionSearchText::expensePartySql(const std::string& row) {
  return "coalesce(" + columnOf(row, "payeeName") + ", " + sqlTextLiteral(kExpenseParty) + ")";
}

bool TransactionSearchText::available(db::Database& db) { return db.hasTables(std::string("\"") + kTable + "\""); }

bool TransactionSearchText::logAvailable(db::Database& db) { return db.hasTables(logTable()); }

void TransactionSearchText::ensure(db::Database& db) {
  if (db.readOnly()) return;
  const bool indexed = available(db) && searchTriggersPresent(db);
  if (indexed && logAvailable(db) && logTriggersPresent(db)) return;
  {
    ReadModelQuery tables(db,
                          "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('Invoice',"
                          " 'Expense', 'Voucher')");
    tables.next();
    if (tables.integer(0) != 3) return;
  }
  db.write([&] {
    if (!indexed) {
      dropSearchTexts(db);
      db.exec(searchCreateSql());
    }
    if (!logAvailable(db)) {
      // Seq numbers only grow (AUTOINCREMENT), so a reader never mistakes a new entry for one it
      // saw; a log made anew (books replaced by others at the same place) starts at a random
      // point far from the old one's, so a reader of the old log sees that it cannot tell.
      std::random_device random;
      const int64_t start = static_cast<int64_t>(((uint64_t{random()} << 20) ^ uint64_t{random()}) & ((1ULL << 50) - 1))
                            << 8;
      db.exec("CREATE TABLE " + logTable() + " (seq INTEGER PRIMARY KEY AUTOINCREMENT, docKey INTEGER NOT NULL)");
      db.exec("INSERT INTO " + logTable() + " (seq, docKey) VALUES (" + std::to_string(start) + ", " +
              std::to_string(kEveryDocument) + ")");
    } else {
      // Documents written while the triggers were missing are not in the log.
      db.exec("INSERT INTO " + logTable() + " (docKey) VALUES (" + std::to_string(kEveryDocument) + ")");
    }
    for (const auto& [name, body] : logTriggers()) {
      db.exec("CREATE TRIGGER IF NOT EXISTS \"" + name + "\" " + body);
    }
  });
}

void TransactionSearchText::dropForBulkWrite(db::Database& db) {
  if (!db.inWriteTransaction()) throw Error("The search texts are dropped only inside a write transaction.");
  dropSearchTexts(db);
  dropLogTriggers(db);
  if (logAvailable(db))
    db.exec("INSERT INTO " + logTable() + " (docKey) VALUES (" + std::to_string(kEveryDocument) + ")");
}

int64_t TransactionSearchText::newestLogged(db::Database& db) {
  ReadModelQuery query(db, "SELECT coalesce(max(seq), 0) FROM " + logTable());
  return query.next() ? query.integer(0) : 0;
}

std::optional<std::vector<int64_t>> TransactionSearchText::writtenSince(db::Database& db, int64_t after) {
  // The entries first, then the log's bounds: the log only loses its oldest entries, so when
  // nothing after `after` is gone by the second read, nothing was gone at the first.
  std::vector<int64_t> keys;
  {
    ReadModelQuery written(db, "SELECT DISTINCT docKey FROM " + logTable() + " WHERE seq > ?1 ORDER BY docKey");
    written.bind(1, after);
    while (written.next()) {
      if (written.integer(0) == kEveryDocument) return std::nullopt;
      keys.push_back(written.integer(0));
    }
  }
  ReadModelQuery bounds(db, "SELECT coalesce(min(seq), 0), coalesce(max(seq), 0) FROM " + logTable());
  if (!bounds.next()) return std::nullopt;
  // Behind the log's start, or ahead of its end (a log made again): it cannot tell.
  if (bounds.integer(1) < after || bounds.integer(0) > after + 1) return std::nullopt;
  return keys;
}

}  // namespace quellix
