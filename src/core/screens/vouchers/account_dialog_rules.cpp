#include "core/screens/vouchers/account_dialog_rules.h"

#include <cmath>

#include "core/accounting/accounting_service.h"
#include "core/screens/vouchers/blank_trim.h"
#include "core/screens/vouchers/voucher_amount.h"
#include "core/util/money.h"
#include "core/util/number_text.h"

namespace quellix {

AccountDialogRules::Fields AccountDialogRules::initialFields(const std::optional<Ledger>& editing) {
  Fields fields;
  if (!editing) return fields;
  fields.isBank = editing->bankName.has_value() || editing->accountNumber.has_value();
  fields.name = editing->name;
  fields.bankName = editing->bankName.value_or("");
  fields.accountNumber = editing->accountNumber.value_or("");
  if (editing->openingBalance != 0) {
    fields.openingBalance = fixedDoubleText(money::roundToCents(editing->openingBalance), 2);
  }
  return fields;
}

double AccountDialogRules::openingBalanceOf(const std::string& text) {
  const std::optional<double> value = VoucherAmount::parseDecimal(text);
  // In whole cents, as the opening entry posts it.
  return value && money::countable(*value) ? money::roundToCents(*value) : 0.0;
}

std::optional<AccountGroup> AccountDialogRules::groupForNewAccount(const std::vector<AccountGroup>& assetGroups) {
  for (const AccountGroup& group : assetGroups) {
    if (group.name == "Current Assets") return group;
  }
  if (assetGroups.empty()) return std::nullopt;
  return assetGroups.front();
}

Ledger AccountDialogRules::newLedger(const std::string& orgId, int64_t groupId, const Fields& fields) {
  Ledger ledger;
  ledger.orgId = orgId;
  ledger.groupId = groupId;
  ledger.name = std::string(trimBlanks(fields.isBank ? fields.bankName : fields.name));
  ledger.openingBalance = openingBalanceOf(fields.openingBalance);
  ledger.currentBalance = ledger.openingBalance;
  if (fields.isBank) {
    ledger.bankName = std::string(trimBlanks(fields.bankName));
    ledger.accountNumber = std::string(trimBlanks(fields.accountNumber));
  }
  ledger.isSystemLedger = false;
  return ledger;
}

std::optional<Ledger> AccountDialogRules::createAccount(AccountingService& accounting, const std::string& orgId,
                                                        const Fields& fields) {
  const std::optional<AccountGroup> group =
      groupForNewAccount(accounting.getAccountGroupsByType(orgId, AccountType::asset));
  if (!group) return std::nullopt;
  Ledger ledger = newLedger(orgId, group->id, fields);
  accounting.createLedger(ledger);
  return ledger;
}

Ledger AccountDialogRules::editedLedger(const Ledger& ledger, const Fields& fields) {
  Ledger edited = ledger;
  edited.name = std::string(trimBlanks(fields.isBank ? fields.bankName : fields.name));
  if (fields.isBank) {
    edited.bankName = std::string(trimBlanks(fields.bankName));
    edited.accountNumber = std::string(trimBlanks(fields.accountNumber));
  }
  return edited;
}

std::string AccountDialogRules::withoutExceptionPrefix(std::string text) {
  static const std::string kPrefix = "Exception: ";
  for (size_t at = text.find(kPrefix); at != std::string::npos; at = text.find(kPrefix, at)) text.erase(at, kPrefix.size());
  return text;
}

}  // namespace quellix
