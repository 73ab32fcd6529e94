#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
//
// Beside the index, a log of written keys: triggers on the three tables append the key of every
// document whose search text is written (before and after, when the key changes), in the
// writer's transaction, as the index's own triggers put it right. A reader that keeps the texts
// in memory asks for the keys written since the last entry it saw and reads only those texts
// again. The log keeps its newest few thousand entries; a reader further behind reads them all.
class TransactionSearchText {
 public:
  static constexpr const char* kTable = "TransactionSearch_v1";
  static constexpr const char* kLogTable = "TransactionSearchLog_v1";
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

  // Creates the index, the log and their triggers when missing, the index filled from the stored
  // documents, in one write transaction; cheap when they exist. Not on a read-only database.
  static void ensure(db::Database& db);
  // Drops the index and the triggers inside the caller's write transaction, for a bulk write that
  // calls `ensure` before it commits, and logs that every document may have changed.
  static void dropForBulkWrite(db::Database& db);
  // Whether the index is there (a cheap check of the schema SQLite holds in memory).
  static bool available(db::Database& db);

  // Whether the log of written keys is there.
  static bool logAvailable(db::Database& db);
  // The log's newest entry; 0 for an empty log.
  static int64_t newestLogged(db::Database& db);
  // The keys written after entry `after` (sorted, once each), or none when the log cannot tell
  // (its entries after `after` are gone, or a bulk write replaced the documents).
  static std::optional<std::vector<int64_t>> writtenSince(db::Database& db, int64_t after);
};

}  // namespace quellix
