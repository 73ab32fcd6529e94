#include "core/inventory/party_accounts.h"

#include <cmath>
#include <optional>

#include "core/accounting/accounting_service.h"
#include "core/accounting/well_known_accounts.h"
#include "core/util/error.h"

namespace quellix::party_accounts {

AccountGroup getOrCreatePartyGroup(AccountingService& accounting, const std::string& orgId,
                                   const std::string& groupName, AccountType type, const std::string& parentName,
                                   const std::string& missingParentMessage) {
  if (auto group = accounting.findGroup(orgId, groupName, type)) return *group;
  std::optional<AccountGroup> parent = accounting.findGroup(orgId, parentName, type);
  if (!parent) {
    accounting.seedDefaultAccounts(orgId);
    parent = accounting.findGroup(orgId, parentName, type);
  }
  if (!parent) throw Error(missingParentMessage);
  return accounting.ensureGroup(orgId, groupName, type, parent->id);
}

Ledger getOrCreateOpeningBalanceEquityLedger(AccountingService& accounting, const std::string& orgId) {
  return accounting.getOrCreateLedger(orgId, accounts::kOpeningBalanceEquity, accounts::kEquity,
                                      "Equity group missing");
}

Ledger newPartyLedger(const std::string& orgId, const std::string& ledgerName, int64_t groupId) {
  Ledger ledger;
  ledger.orgId = orgId;
  ledger.name = ledgerName;
  ledger.groupId = groupId;
  ledger.isSystemLedger = false;
  return ledger;
}

JournalEntry openingBalanceEntry(const std::string& orgId, const std::string& voucherNumber,
                                 const std::string& narration, double openingBalance, int64_t partyLedgerId,
                                 int64_t equityLedgerId, bool partyDebitWhenPositive, DateTime at) {
  const double amount = std::fabs(openingBalance);
  const bool partyDebited = (openingBalance > 0) == partyDebitWhenPositive;
  JournalLine party;
  party.ledgerId = partyLedgerId;
  JournalLine equity;
  equity.ledgerId = equityLedgerId;
  if (partyDebited) {
    party.debit = amount;
    equity.credit = amount;
  } else {
    party.credit = amount;
    equity.debit = amount;
  }

  JournalEntry entry;
  entry.orgId = orgId;
  entry.date = at;
  entry.voucherNumber = voucherNumber;
  entry.narration = narration;
  entry.totalAmount = amount;
  entry.createdAt = at;
  entry.updatedAt = at;
  entry.lines = {party, equity};
  return entry;
}

void requireFiniteBalance(double value, const std::string& what) {
  if (!std::isfinite(value)) throw Error("The " + what + " must be a number.");
}

}  // namespace quellix::party_accounts
