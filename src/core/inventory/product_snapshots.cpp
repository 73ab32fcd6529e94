#include "core/inventory/product_snapshots.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/db/collection.h"
#include "core/model/product.h"
#include "core/model/product_search_log.h"

namespace quellix {

std::shared_ptr<const ProductSearchIndex> ProductSnapshots::readAll(db::Database& database) const {
  return ProductSearchIndex::build(database.collection<Product>().filter().listed(orgId_, {}).sortByName().findAll());
}

std::shared_ptr<const ProductSearchIndex> ProductSnapshots::replaced(db::Database& database,
                                                                     const ProductSearchIndex& base,
                                                                     const std::vector<int64_t>& written) const {
  std::vector<Product> listed;
  auto products = database.collection<Product>();
  for (const int64_t id : written) {
    std::optional<Product> product = products.get(id);
    const bool isListed = product && product->orgId == orgId_ && product->isActive;
    // Joined or left the list: the places of the others move.
    if (isListed != base.positionOf(id).has_value()) return nullptr;
    if (isListed) listed.push_back(std::move(*product));
  }
  // Another organisation's products, or archived ones: nothing shown changed.
  if (listed.empty()) return base.shared_from_this();
  return base.withReplaced(listed);
}

std::shared_ptr<const ProductSearchIndex> ProductSnapshots::load(db::Database& database, uint64_t books) {
  std::shared_ptr<const ProductSearchIndex> base;
  int64_t baseLogged = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (lastBooks_ == books && lastLogged_ >= 0) {
      base = last_;
      baseLogged = lastLogged_;
    }
  }
  const bool logged = ProductSearchLog::available(database);
  // Taken before the products are read: a write after it is read again next time.
  const int64_t newest = logged ? ProductSearchLog::newest(database) : -1;
  std::shared_ptr<const ProductSearchIndex> next;
  if (base && logged) {
    if (const std::optional<std::vector<int64_t>> written = ProductSearchLog::writtenSince(database, baseLogged)) {
      next = written->empty() ? base : replaced(database, *base, *written);
    }
  }
  if (!next) next = readAll(database);

  std::lock_guard<std::mutex> lock(mutex_);
  // Loads may overlap and end in any order: the one that saw the newest log entry stays.
  if (lastBooks_ != books || newest >= lastLogged_) {
    last_ = next;
    lastBooks_ = books;
    lastLogged_ = newest;
  }
  return next;
}

}  // namespace quellix
