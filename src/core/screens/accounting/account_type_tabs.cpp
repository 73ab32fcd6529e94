#include "core/screens/accounting/account_type_tabs.h"

namespace quellix {

const std::vector<AccountTypeTabs::Tab>& AccountTypeTabs::tabs() {
  static const std::vector<Tab> all = {{"Assets", AccountType::asset},
                                       {"Liabilities", AccountType::liability},
                                       {"Equity", AccountType::equity},
                                       {"Income", AccountType::income},
                                       {"Expenses", AccountType::expense}};
  return all;
}

AccountType AccountTypeTabs::typeAt(std::size_t index) {
  const auto& all = tabs();
  return index < all.size() ? all[index].type : AccountType::asset;
}

std::string AccountTypeTabs::groupImage(AccountType type) {
  switch (type) {
    case AccountType::asset:
      return "assets/ui_icons/assets.png";
    case AccountType::liability:
      return "assets/ui_icons/liabilities.png";
    case AccountType::equity:
      return "assets/ui_icons/equity.png";
    case AccountType::income:
      return "assets/ui_icons/income.png";
    case AccountType::expense:
      return "assets/ui_icons/expenses.png";
  }
  return {};
}

std::string AccountTypeTabs::ledgerCountText(std::size_t count) { return std::to_string(count) + " Ledgers"; }

}  // namespace quellix
