#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/db/database.h"

namespace quellix {

// Which products were written, in order: SQLite triggers on the product table append the
// product's id to a log, whatever code writes (services, sync, clears), in the writer's own
// transaction. A reader that keeps products in memory (their search texts, a snapshot of the
// list) asks for the ids written since the last entry it saw and puts those products right
// instead of reading the whole catalogue again. The log keeps its newest
// few thousand entries; older ones go, and a reader that far behind reads everything again.
// Like the kept totals it lives beside the collections: backups neither carry nor need it.
class ProductSearchLog {
 public:
  static constexpr const char* kTable = "ProductSearchLog_v1";

  // Creates the log and its triggers when missing, in one write transaction (joining the one
  // open); cheap when they are there. Not on a read-only database.
  static void ensure(db::Database& db);
  // Drops the triggers inside the caller's write transaction, for a bulk write (a restore) that
  // calls `ensure` before it commits, and notes that every product may have changed.
  static void dropForBulkWrite(db::Database& db);
  // Whether the log is there (a cheap check of the schema SQLite holds in memory).
  static bool available(db::Database& db);

  // The newest entry; 0 for an empty log.
  static int64_t newest(db::Database& db);
  // The products written after entry `after` (sorted, once each), or none when the log cannot
  // tell (its entries after `after` are gone, or a bulk write replaced the catalogue).
  static std::optional<std::vector<int64_t>> writtenSince(db::Database& db, int64_t after);
};

}  // namespace quellix
