#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "core/model/enums.h"

namespace quellix {

// The key of the voucher lists: one organisation, one type, one page. The page size is fixed at
// 20 by the query, so it takes no part in equality. (`VoucherQuery` is the voucher collection's
// query builder.)
struct VoucherListQuery {
  std::string orgId;
  int64_t page = 1;
  int64_t pageSize = 20;
  std::optional<std::string> search;
  VoucherType type = VoucherType::receipt;

  friend bool operator==(const VoucherListQuery& a, const VoucherListQuery& b) {
    return a.orgId == b.orgId && a.page == b.page && a.search == b.search && a.type == b.type;
  }
  friend std::strong_ordering operator<=>(const VoucherListQuery& a, const VoucherListQuery& b) {
    return std::tie(a.orgId, a.page, a.search, a.type) <=> std::tie(b.orgId, b.page, b.search, b.type);
  }
};

}  // namespace quellix
