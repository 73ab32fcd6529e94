#pragma once

#include <cstdint>
#include <string>

#include "core/db/database.h"

namespace quellix {

// The all-transactions list's search texts: for every invoice, expense and voucher, the case-folded
// party, document number and type label the list shows, in a full-text index of their trigrams
// (SQLite FTS5), kept in step by triggers whatever code writes the documents. A search of three
// characters or more finds its documents through the index instead of folding three texts of
// every document; shorter ones scan the stored texts. Like the kept totals it lives beside the
// collections: backups neither carry nor need it, and books without it get it on open.
//
// A document's key is its id × 4 + its category code (0 sale, 1 purchase, 2 expense, 3 voucher),
// so a category is tested on the key alone.
class TransactionSearchText {
 public:
  static constexpr const char* kTable = "TransactionSearch_v1";
  static constexpr int64_t kSale = 0;
  static constexpr int64_t kPurchase = 1;
  static constexpr int64_t kExpense = 2;
  static constexpr int64_t kVoucher = 3;

  // The SQL of a document's key and of its search text, over the row `R` of each table, as the
  // triggers and the fill write them. The search text is the three folded texts with a unit
  // separator (U+001F) between them, so a match never runs from one into the next.
  static std::string invoiceCategorySql(const std::string& row);
  static std::string invoiceLabelSql(const std::string& row);
  static std::string voucherPartySql(const std::string& row);
  static std::string voucherLabelSql(const std::string& row);
  static std::string expensePartySql(const std::string& row);

  // Creates the index and its triggers when missing, filled from the stored documents, in one
  // write transaction; cheap when they exist. Not on a read-only database.
  static void ensure(db::Database& db);
  // Drops them inside the caller's write transaction, for a bulk write that calls `ensure`
  // before it commits.
  static void dropForBulkWrite(db::Database& db);
  // Whether the index is there (a cheap check of the schema SQLite holds in memory).
  static bool available(db::Database& db);
};

}  // namespace quellix
