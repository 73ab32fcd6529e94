#pragma once

#include <compare>
#include <cstdint>
#include <tuple>

namespace quellix {

// The key of one page of a vendor's journal entries. The page size is always 20, so it takes no part
// in equality: two keys for the same vendor and page share one cached page.
struct VendorHistoryQuery {
  int64_t vendorId = 0;
  int64_t page = 1;
  int64_t pageSize = 20;

  friend bool operator==(const VendorHistoryQuery& a, const VendorHistoryQuery& b) {
    return a.vendorId == b.vendorId && a.page == b.page;
  }
  friend std::strong_ordering operator<=>(const VendorHistoryQuery& a, const VendorHistoryQuery& b) {
    return std::tie(a.vendorId, a.page) <=> std::tie(b.vendorId, b.page);
  }
};

}  // namespace quellix
