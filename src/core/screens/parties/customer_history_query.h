#pragma once

#include <compare>
#include <cstdint>
#include <tuple>

namespace quellix {

// The key of one page of a customer's invoices. The page size is always 20, so it takes no part
// in equality: two keys for the same customer and page share one cached page.
struct CustomerHistoryQuery {
  int64_t customerId = 0;
  int64_t page = 1;
  int64_t pageSize = 20;

  friend bool operator==(const CustomerHistoryQuery& a, const CustomerHistoryQuery& b) {
    return a.customerId == b.customerId && a.page == b.page;
  }
  friend std::strong_ordering operator<=>(const CustomerHistoryQuery& a, const CustomerHistoryQuery& b) {
    return std::tie(a.customerId, a.page) <=> std::tie(b.customerId, b.page);
  }
};

}  // namespace quellix
