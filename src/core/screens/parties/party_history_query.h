#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <tuple>

namespace quellix {

// A party's history shows 20 entries a page.
inline constexpr int64_t kPartyHistoryPageSize = 20;

// The count over 20 a page, rounded up; 1 for none.
inline int64_t partyHistoryPageCount(int64_t count) {
  return std::max<int64_t>(1, (count + kPartyHistoryPageSize - 1) / kPartyHistoryPageSize);
}

// The key of one page of a party's history; `Party` holds the party's id under its own name
// (`customerId`, `vendorId`) and gives it back as partyId(). The page size is always 20, so it
// takes no part in equality: two keys for the same party and page share one cached page.
template <class Party>
struct PartyHistoryQuery : Party {
  int64_t page = 1;
  int64_t pageSize = kPartyHistoryPageSize;

  friend bool operator==(const PartyHistoryQuery& a, const PartyHistoryQuery& b) {
    return a.partyId() == b.partyId() && a.page == b.page;
  }
  friend std::strong_ordering operator<=>(const PartyHistoryQuery& a, const PartyHistoryQuery& b) {
    return std::tuple(a.partyId(), a.page) <=> std::tuple(b.partyId(), b.page);
  }
};

struct CustomerHistoryParty {
  int64_t customerId = 0;
  int64_t partyId() const { return customerId; }
};

struct VendorHistoryParty {
  int64_t vendorId = 0;
  int64_t partyId() const { return vendorId; }
};

// One page of a customer's invoices: {customerId, page, pageSize}.
using CustomerHistoryQuery = PartyHistoryQuery<CustomerHistoryParty>;
// One page of a vendor's journal entries: {vendorId, page, pageSize}.
using VendorHistoryQuery = PartyHistoryQuery<VendorHistoryParty>;

}  // namespace quellix
