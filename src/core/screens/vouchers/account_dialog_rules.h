#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/account_group.h"
#include "core/model/ledger.h"

namespace quellix {

class AccountingService;

// The cash or bank account dialog's rules: the fields it starts with, their checks, and the
// ledger a save stores.
class AccountDialogRules {
 public:
  struct Fields {
    bool isBank = false;
    std::string name;
    std::string bankName;
    std::string accountNumber;
    std::string openingBalance;
  };

  // Empty fields for a new account; a ledger's values when editing, its opening balance written
  // as a plain decimal ("150.0"), empty when it is exactly 0.
  static Fields initialFields(const std::optional<Ledger>& editing);

  // The checks run when Save is pressed: an empty text fails (a text of blanks passes).
  static bool nameMissing(const Fields& fields) { return !fields.isBank && fields.name.empty(); }
  static bool bankNameMissing(const Fields& fields) { return fields.isBank && fields.bankName.empty(); }
  static bool accountNumberMissing(const Fields& fields) { return fields.isBank && fields.accountNumber.empty(); }
  static bool valid(const Fields& fields) {
    return !nameMissing(fields) && !bankNameMissing(fields) && !accountNumberMissing(fields);
  }

  // The typed opening balance in whole cents; 0 when it is empty or not a number that can be
  // counted in cents.
  static double openingBalanceOf(const std::string& text);

  // The group a new account goes into: the first named exactly "Current Assets", else the first
  // asset group; none when there is none.
  static std::optional<AccountGroup> groupForNewAccount(const std::vector<AccountGroup>& assetGroups);

  // The ledger to create: named by its bank for a bank account, the bank details only then.
  static Ledger newLedger(const std::string& orgId, int64_t groupId, const Fields& fields);
  // Stores a new account as the account dialog does: in the group above, named and, for a bank
  // account, carrying its bank details, so that it is told apart from cash the same way wherever
  // it was made. None (and nothing stored) when the organisation has no asset group.
  static std::optional<Ledger> createAccount(AccountingService& accounting, const std::string& orgId,
                                             const Fields& fields);
  // The edited ledger: the (bank) name and, for a bank account, the bank details; its group,
  // balances, system flag and notes stay.
  static Ledger editedLedger(const Ledger& ledger, const Fields& fields);

  // A failure's text without the "Exception: " a message may carry.
  static std::string withoutExceptionPrefix(std::string text);
};

}  // namespace quellix
