#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "core/accounting/transaction_list_item.h"

namespace quellix {

// The key of one page of the all-transactions list. Pages count from 1 and always hold 20 rows,
// so the page size takes no part in comparing keys.
struct GlobalTransactionQuery {
  std::string orgId;
  int page = 1;
  int pageSize = 20;
  std::optional<std::string> searchQuery;           // none when the search field is empty
  std::optional<TransactionCategory> category;      // none: every category

  bool operator==(const GlobalTransactionQuery& other) const { return key(*this) == key(other); }
  bool operator<(const GlobalTransactionQuery& other) const { return key(*this) < key(other); }

 private:
  static std::tuple<const std::string&, const int&, const std::optional<std::string>&,
                    const std::optional<TransactionCategory>&>
  key(const GlobalTransactionQuery& q) {
    return std::tie(q.orgId, q.page, q.searchQuery, q.category);
  }
};

}  // namespace quellix
