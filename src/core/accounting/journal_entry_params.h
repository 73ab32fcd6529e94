#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace quellix {

// The key of the paged journal list. The page size is fixed at 20 by the query, so it takes no
// part in equality: keys that differ only in it share one cached list.
struct JournalEntryParams {
  int64_t page = 1;
  int64_t pageSize = 20;
  std::optional<std::string> search;

  friend bool operator==(const JournalEntryParams& a, const JournalEntryParams& b) {
    return a.page == b.page && a.search == b.search;
  }
  friend std::strong_ordering operator<=>(const JournalEntryParams& a, const JournalEntryParams& b) {
    return std::tie(a.page, a.search) <=> std::tie(b.page, b.search);
  }
};

}  // namespace quellix
