#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/model/enums.h"

namespace quellix {

// The chart of accounts' five tabs, one per account type, and what its per-type list shows.
class AccountTypeTabs {
 public:
  struct Tab {
    std::string label;
    AccountType type;
  };
  // Assets, Liabilities, Equity, Income, Expenses, in that order.
  static const std::vector<Tab>& tabs();
  static AccountType typeAt(std::size_t index);
  // The picture a group card of the type leads with ("assets/ui_icons/assets.png", ...).
  static std::string groupImage(AccountType type);
  // "3 Ledgers"; the plural stands for one ledger too.
  static std::string ledgerCountText(std::size_t count);
};

}  // namespace quellix
