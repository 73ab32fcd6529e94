#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/account_group.h"
#include "core/model/enums.h"
#include "core/model/ledger.h"

namespace quellix {

// The new ledger form's state: what was typed, the account type, the groups of that type on
// offer and the chosen one, and the ledger they make.
class NewLedgerForm {
 public:
  // The drop-down's types, in their order.
  static const std::vector<AccountType>& accountTypes();
  // "Asset", "Liability", "Equity", "Income", "Expense".
  static std::string typeLabel(AccountType type);

  std::string name;
  std::string openingBalance;
  std::string notes;

  AccountType type() const { return type_; }
  // The groups on offer are those of the old type until the new ones are fetched.
  void setType(AccountType type) { type_ = type; }
  const std::vector<AccountGroup>& groups() const { return groups_; }
  // The groups fetched for the current type; the chosen group is let go.
  void setGroups(std::vector<AccountGroup> groups);
  const std::optional<AccountGroup>& group() const { return group_; }
  void chooseGroup(const AccountGroup& group) { group_ = group; }

  // "Required" when the name is empty (blanks count as a name), else none.
  std::optional<std::string> nameError() const;
  // "Required" when no group is chosen, else none.
  std::optional<std::string> groupError() const;
  bool isValid() const { return !nameError() && !groupError(); }

  // The ledger to store: the name and notes trimmed, the opening balance read as a number (0 when
  // empty or not one) as both balances. Needs a chosen group.
  Ledger toLedger(const std::string& orgId) const;

 private:
  AccountType type_ = AccountType::asset;
  std::vector<AccountGroup> groups_;
  std::optional<AccountGroup> group_;
};

}  // namespace quellix
