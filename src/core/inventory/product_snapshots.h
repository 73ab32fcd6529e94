#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/db/database.h"
#include "core/inventory/product_search_index.h"

namespace quellix {

// The organisation's active products by name as one search snapshot, kept from one load to the
// next. After a sale, which lowers a few products' stock, the next snapshot is the last one with
// the products written since (as the product log tells) read again: a large catalogue is read
// whole only the first time, after a bulk write (a restore), when the log has moved on too far,
// or when a product joins, leaves or moves in the list (a new one, one archived, a new name or
// SKU). One per organisation, shared by the loads that overlap.
class ProductSnapshots {
 public:
  explicit ProductSnapshots(std::string orgId) : orgId_(std::move(orgId)) {}

  // The list as `database` holds it now. `books` tells the books apart (the generation of the
  // window thread's connection): a snapshot of other books is never the base of the next one.
  // Safe on any thread, a worker passing its own read-only connection.
  std::shared_ptr<const ProductSearchIndex> load(db::Database& database, uint64_t books);

 private:
  std::shared_ptr<const ProductSearchIndex> readAll(db::Database& database) const;
  // `base` with the `written` products put right, or null when the whole list must be read.
  std::shared_ptr<const ProductSearchIndex> replaced(db::Database& database, const ProductSearchIndex& base,
                                                     const std::vector<int64_t>& written) const;

  const std::string orgId_;
  std::mutex mutex_;
  std::shared_ptr<const ProductSearchIndex> last_;
  uint64_t lastBooks_ = 0;
  int64_t lastLogged_ = -1;  // the log's newest entry before `last_` was read; -1: no log
};

}  // namespace quellix
