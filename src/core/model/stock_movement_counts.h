#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/db/database.h"
#include "core/model/enums.h"

namespace quellix {

// The number of stock movements per organisation, product and type, kept in step by SQLite
// triggers whatever code writes the movements (sales, voids, restores, clears), so that the
// movement history's pager never counts hundreds of thousands of rows. Beside each product's rows
// one row per organisation and type holds the counts of every product together. Like the other
// kept totals it lives beside the collections: backups neither carry nor need it.
class StockMovementCounts {
 public:
  // Creates the table and its triggers when missing, filled from the stored movements, in one
  // write transaction; cheap when they exist. Not on a read-only database.
  static void ensure(db::Database& db);
  // Drops them inside the caller's write transaction, for a bulk write that calls `ensure`
  // before it commits (the counts are then built once from the rows).
  static void dropForBulkWrite(db::Database& db);
  // The kept number of the organisation's movements, of one product and of one type when given;
  // none when the counts are missing (a read-only copy of older books).
  static std::optional<int64_t> count(db::Database& db, const std::string& orgId, std::optional<int64_t> productId,
                                      std::optional<StockEntryType> type);
};

}  // namespace quellix
