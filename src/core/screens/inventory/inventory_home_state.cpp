/*
 * Keeps the search and page that select the product list; typed text waits in the debouncer before
 * becoming the applied search, while a page choice takes effect at once, and both paths end in the
 * callback.
 */
#include "core/screens/inventory/inventory_home_state.h"

#include <algorithm>

namespace quellix {

InventoryHomeState::InventoryHomeState(Scheduler& scheduler, std::function<void()> onChanged)
    : onChanged_(std::move(onChanged)), debouncer_(scheduler, kSearchDelay) {}

void InventoryHomeState::onSearchChanged(std::string text) {
  debouncer_.schedule([this, text = std::move(text)] {
    appliedSearch_ = text;
    page_ = 1;
    if (onChanged_) onChanged_();
  });
}

void InventoryHomeState::setPage(int64_t page) {
  page_ = std::clamp<int64_t>(page, 1, kMaxPages);
  if (onChanged_) onChanged_();
}

ProductListParams InventoryHomeState::listKey() const {
  ProductListParams key;
  key.page = page_;
  key.pageSize = kPageSize;
  key.search = countKey();
  return key;
}

std::optional<std::string> InventoryHomeState::countKey() const {
  if (appliedSearch_.empty()) return std::nullopt;
  return appliedSearch_;
}

int64_t InventoryHomeState::pageCount(int64_t productCount) {
  // Adding kPageSize - 1 rounds the division up: 31 products give 60 / 30 = 2 pages, and 0 still
  // ends as 1.
  const int64_t pages = productCount <= 0 ? 0 : (productCount + kPageSize - 1) / kPageSize;
  return std::clamp<int64_t>(pages, 1, kMaxPages);
}

}  // namespace quellix
