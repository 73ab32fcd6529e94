#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace quellix {

// The key of the paged expense list. The page size is fixed at 20 by the query, so it takes no
// part in equality.
struct ExpenseParams {
  int64_t page = 1;
  int64_t pageSize = 20;
  std::optional<std::string> search;

  friend bool operator==(const ExpenseParams& a, const ExpenseParams& b) {
    return a.page == b.page && a.search == b.search;
  }
  friend std::strong_ordering operator<=>(const ExpenseParams& a, const ExpenseParams& b) {
    return std::tie(a.page, a.search) <=> std::tie(b.page, b.search);
  }
};

}  // namespace quellix
