#include "core/model/transaction_search_text.h"

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "core/model/read_model_query.h"
#include "core/util/error.h"

namespace quellix {

namespace {

constexpr const char* kSearchTriggerPrefix = "TransactionSearch_v1_";

std::string columnOf(const std::string& row, const char* column) { return row + ".\"" + column + "\""; }

// The folded texts of one document, separated, never NULL.
std::string searchTextSql(const std::string& party, const std::string& number, const std::string& label) {
  return "coalesce(fold(" + party + "), '') || char(31) || coalesce(fold(" + number + "), '') || char(31) || fold(" +
         label + ")";
}

struct Searched {
  const char* table;
  std::function<std::string(const std::string&)> key;  // over a row: NEW, OLD or an alias
  std::function<std::string(const std::string&)> text;
  const char* columns;  // the columns the key and text read
};

std::vector<Searched> searched() {
  using T = TransactionSearchText;
  return {
      {"Invoice", [](const std::string& r) { return r + ".id * 4 + " + T::invoiceCategorySql(r); },
       [](const std::string& r) {
         return searchTextSql(columnOf(r, "partyName"), columnOf(r, "invoiceNumber"), T::invoiceLabelSql(r));
       },
       "\"orgId\", \"type\", \"partyName\", \"invoiceNumber\""},
      {"Expense", [](const std::string& r) { return r + ".id * 4 + " + std::to_string(T::kExpense); },
       [](const std::string& r) {
         return searchTextSql(T::expensePartySql(r), columnOf(r, "expenseNumber"), "'Expense'");
       },
       "\"orgId\", \"payeeName\", \"expenseNumber\""},
      {"Voucher", [](const std::string& r) { return r + ".id * 4 + " + std::to_string(T::kVoucher); },
       [](const std::string& r) {
         return searchTextSql(T::voucherPartySql(r), columnOf(r, "voucherNumber"), T::voucherLabelSql(r));
       },
       "\"orgId\", \"type\", \"voucherNumber\""},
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
  return "(CASE " + columnOf(row, "type") +
         " WHEN 'purchase' THEN 'Purchase Bill' WHEN 'salesReturn' THEN 'Credit Note' "
         "WHEN 'purchaseReturn' THEN 'Debit Note' ELSE 'Sales Invoice' END)";
}

std::string TransactionSearchText::voucherPartySql(const std::string& row) {
  return "(CASE " + columnOf(row, "type") + " WHEN 1 THEN 'PAYMENT' WHEN 2 THEN 'CONTRA' ELSE 'RECEIPT' END)";
}

std::string TransactionSearchText::voucherLabelSql(const std::string& row) {
  return "(CASE " + columnOf(row, "type") + " WHEN 1 THEN 'Payment' WHEN 2 THEN 'Contra' ELSE 'Receipt' END)";
}

std::string TransactionSearchText::expensePartySql(const std::string& row) {
  return "coalesce(" + columnOf(row, "payeeName") + ", 'Operating Expense')";
}

bool TransactionSearchText::available(db::Database& db) {
  sqlite3* handle = db.handle();
  if (handle == nullptr) return false;
  sqlite3_stmt* stmt = nullptr;
  const int rc =
      sqlite3_prepare_v2(handle, (std::string("SELECT 1 FROM \"") + kTable + "\" LIMIT 0").c_str(), -1, &stmt, nullptr);
  sqlite3_finalize(stmt);
  return rc == SQLITE_OK;
}

void TransactionSearchText::ensure(db::Database& db) {
  if (db.readOnly() || available(db)) return;
  {
    ReadModelQuery tables(db,
                          "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('Invoice',"
                          " 'Expense', 'Voucher')");
    tables.next();
    if (tables.integer(0) != 3) return;
  }
  db.write([&] {
    dropSearchTexts(db);
    db.exec(searchCreateSql());
  });
}

void TransactionSearchText::dropForBulkWrite(db::Database& db) {
  if (!db.inWriteTransaction()) throw Error("The search texts are dropped only inside a write transaction.");
  dropSearchTexts(db);
}

}  // namespace quellix
