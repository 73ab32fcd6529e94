#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <tuple>

namespace quellix {

// The key of one page of a ledger's statement: the ledger, its organisation, the page (from 1)
// and the page size. Keys compare by value, so equal keys share one cached page.
struct AccountHistoryQuery {
  int64_t ledgerId = 0;
  std::string orgId;
  int64_t page = 1;
  int64_t pageSize = 20;

  friend bool operator==(const AccountHistoryQuery&, const AccountHistoryQuery&) = default;
  friend std::strong_ordering operator<=>(const AccountHistoryQuery& a, const AccountHistoryQuery& b) {
    return std::tie(a.ledgerId, a.orgId, a.page, a.pageSize) <=> std::tie(b.ledgerId, b.orgId, b.page, b.pageSize);
  }
};

}  // namespace quellix
