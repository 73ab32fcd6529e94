#pragma once

#include <cstdint>
#include <string>

#include "core/model/account_group.h"
#include "core/model/enums.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/util/date_time.h"

namespace quellix {

class AccountingService;

// What customers and vendors share in the books: a ledger of their own in a party group, and an
// opening balance posted against "Opening Balance Equity".
namespace party_accounts {

inline constexpr const char* kCustomerLedgerSuffix = " (Customer)";
inline constexpr const char* kVendorLedgerSuffix = " (Vendor)";

// The party group (`groupName` of `type` under `parentName` of the same type), created as a
// system group in a write transaction of its own when missing. A missing parent is seeded once
// with the default chart; when it is still missing the call fails with `missingParentMessage`.
// Must run before the caller's write transaction.
AccountGroup getOrCreatePartyGroup(AccountingService& accounting, const std::string& orgId,
                                   const std::string& groupName, AccountType type, const std::string& parentName,
                                   const std::string& missingParentMessage);

// "Opening Balance Equity" in the group "Equity" (of any type), created as a system ledger when
// missing, seeding the chart once when the group is missing; fails with "Equity group missing".
// Must run before the caller's write transaction.
Ledger getOrCreateOpeningBalanceEquityLedger(AccountingService& accounting, const std::string& orgId);

// A party's own ledger, not yet stored: not a system ledger, both balances 0.
Ledger newPartyLedger(const std::string& orgId, const std::string& ledgerName, int64_t groupId);

// The opening-balance entry of a party. `partyDebitWhenPositive` says which side a positive
// balance puts on the party's ledger (a customer who owes is debited, a vendor who is owed is
// credited); the equity ledger takes the other side. Lines carry no description.
JournalEntry openingBalanceEntry(const std::string& orgId, const std::string& voucherNumber,
                                 const std::string& narration, double openingBalance, int64_t partyLedgerId,
                                 int64_t equityLedgerId, bool partyDebitWhenPositive, DateTime at);

// Checks that a balance the caller hands in is a real number, so that no stored party or ledger
// ever carries an infinite or not-a-number balance.
void requireFiniteBalance(double value, const std::string& what);

}  // namespace party_accounts
}  // namespace quellix
