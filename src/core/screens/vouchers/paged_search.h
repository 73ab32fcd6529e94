#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "core/screens/vouchers/blank_trim.h"

namespace quellix {

// The page and the search a list of ledger records keeps while it is open, twenty records a page,
// and the rules by which typing and choosing a page move them.
class PagedSearch {
 public:
  static constexpr int64_t kPageSize = 20;

  int64_t page() const { return page_; }
  const std::optional<std::string>& search() const { return search_; }

  // Every change of the search input: the trimmed text, none when that is empty; back to page 1.
  void onSearchInput(const std::string& input) {
    const std::string trimmed(trimBlanks(input));
    search_ = trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
    page_ = 1;
  }
  void onPageChosen(int64_t page) { page_ = std::max<int64_t>(page, 1); }

  // The count over 20 a page, rounded up (0 pages for no records).
  static int64_t pageCount(int64_t count) { return count <= 0 ? 0 : (count + kPageSize - 1) / kPageSize; }

 protected:
  // Page 1 without a search, as a list starts.
  void restart() {
    page_ = 1;
    search_.reset();
  }

 private:
  int64_t page_ = 1;
  std::optional<std::string> search_;
};

}  // namespace quellix
