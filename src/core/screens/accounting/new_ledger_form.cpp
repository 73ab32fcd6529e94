#include "core/screens/accounting/new_ledger_form.h"

#include "core/screens/accounting/amount_text.h"
#include "core/util/error.h"

namespace quellix {

namespace {

std::string trimmedLedgerText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

const std::vector<AccountType>& NewLedgerForm::accountTypes() {
  static const std::vector<AccountType> types = {AccountType::asset, AccountType::liability, AccountType::equity,
                                                 AccountType::income, AccountType::expense};
  return types;
}

std::string NewLedgerForm::typeLabel(AccountType type) {
  switch (type) {
    case AccountType::asset:
      return "Asset";
    case AccountType::liability:
      return "Liability";
    case AccountType::equity:
      return "Equity";
    case AccountType::income:
      return "Income";
    case AccountType::expense:
      return "Expense";
  }
  return {};
}

void NewLedgerForm::setGroups(std::vector<AccountGroup> groups) {
  groups_ = std::move(groups);
  group_.reset();
}

std::optional<std::string> NewLedgerForm::nameError() const {
  if (name.empty()) return std::string("Required");
  return std::nullopt;
}

std::optional<std::string> NewLedgerForm::groupError() const {
  if (!group_) return std::string("Required");
  return std::nullopt;
}

Ledger NewLedgerForm::toLedger(const std::string& orgId) const {
  if (!group_) throw Error("Choose the group of the ledger.");
  Ledger ledger;
  ledger.orgId = orgId;
  ledger.name = trimmedLedgerText(name);
  ledger.groupId = group_->id;
  ledger.openingBalance = AmountText::parse(openingBalance);
  ledger.currentBalance = ledger.openingBalance;
  ledger.isSystemLedger = false;
  ledger.notes = trimmedLedgerText(notes);
  return ledger;
}

}  // namespace quellix
