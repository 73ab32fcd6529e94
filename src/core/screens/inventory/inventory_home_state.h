#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/inventory/product_list_params.h"
#include "core/state/debouncer.h"
#include "core/util/scheduler.h"

namespace quellix {

// The inventory home's list state: the search applied 500 ms after the last key, and the page.
// `onChanged` runs whenever the key of the list changes (a search applied, a page chosen).
class InventoryHomeState {
 public:
  static constexpr std::chrono::milliseconds kSearchDelay{500};
  static constexpr int64_t kPageSize = 30;
  static constexpr int64_t kMaxPages = 999;

  InventoryHomeState(Scheduler& scheduler, std::function<void()> onChanged);

  // Every change of the field's text; only the last text of a quiet 500 ms is applied, and going
  // back to the first page.
  void onSearchChanged(std::string text);
  void setPage(int64_t page);

  const std::string& appliedSearch() const { return appliedSearch_; }
  int64_t page() const { return page_; }
  bool searchPending() const { return debouncer_.pending(); }

  ProductListParams listKey() const;
  // The key of the count: the applied search, none when it is empty.
  std::optional<std::string> countKey() const;

  // ⌈n / 30⌉ held to 1..999.
  static int64_t pageCount(int64_t productCount);
  // The page bar appears only when there is more than one page.
  static bool showsPagination(int64_t productCount) { return pageCount(productCount) > 1; }
  // The four summary cards stand in one row from 720 px of width on, else in two rows of two.
  static bool cardsInOneRow(int width) { return width >= 720; }

 private:
  std::function<void()> onChanged_;
  std::string appliedSearch_;
  int64_t page_ = 1;
  Debouncer debouncer_;  // last: cancelled before the rest goes
};

}  // namespace quellix
