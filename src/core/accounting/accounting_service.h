#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/creator_attribution.h"
#include "core/accounting/ledger_has_transactions_exception.h"
#include "core/db/database.h"
#include "core/model/account_group.h"
#include "core/model/enums.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/util/clock.h"

namespace quellix {

class AuthService;
class LocalStorageService;

// The accounting engine's centre: the one posting function every journal entry goes through,
// the chart of accounts and its well-known ledgers, the ledger rules and the journal queries.
// It keeps no state between calls; a new object is made whenever the database service or the
// signed-in account changes.
class AccountingService {
 public:
  static constexpr int64_t kJournalPageSize = 20;
  static constexpr int64_t kRecentEntries = 5;

  // `auth` may be null: postings are then attributed to "System".
  AccountingService(std::shared_ptr<LocalStorageService> storage, std::shared_ptr<const AuthService> auth,
                    const Clock& clock);

  // --- Posting ---

  // Posts the entry in a write transaction of its own. On success the entry carries its new id
  // and its total; on failure it is left as it was given.
  void recordTransaction(JournalEntry& entry);
  // Posts the entry inside the write transaction the caller holds, so that a document and its
  // entry are stored together or not at all. Fails, writing nothing, when no transaction is open.
  void recordJournalEntry(JournalEntry& entry);

  // The creator attribution of the signed-in account, for the entries callers build.
  CreatorAttribution creatorAttribution() const;

  // --- Chart of accounts ---

  // Makes sure the default groups and ledgers exist; each missing row is stored in a write
  // transaction of its own, so it is safe to run again after an interruption.
  void seedDefaultAccounts(const std::string& orgId);
  // The organisation's group with that name and type, creating it (as a system group under
  // `parentId`) in a transaction of its own when missing. An existing group is left as it is.
  AccountGroup ensureGroup(const std::string& orgId, const std::string& name, AccountType type,
                           std::optional<int64_t> parentId);
  // The organisation's ledger with that name in any group, creating it as a system ledger in
  // `groupId` in a transaction of its own when missing.
  Ledger ensureLedger(const std::string& orgId, const std::string& name, int64_t groupId);

  std::optional<Ledger> findLedgerByName(const std::string& orgId, const std::string& name) const;
  std::optional<AccountGroup> findGroupByName(const std::string& orgId, const std::string& name) const;
  std::optional<AccountGroup> findGroup(const std::string& orgId, const std::string& name, AccountType type) const;

  // Finds the ledger by name or creates it as a system ledger in the group named `groupName`,
  // inside the caller's write transaction (seeding cannot run there): fails with
  // `missingGroupMessage` when that group does not exist.
  Ledger getOrCreateLedgerInTransaction(const std::string& orgId, const std::string& ledgerName,
                                        const std::string& groupName, const std::string& missingGroupMessage);
  // The same before the caller's transaction: a missing group is seeded first, and the ledger is
  // created in a transaction of its own. With `fallBackToTopGroup`, a group still missing whose
  // name contains "Expense" or "Income" gives way to "Expenses" or "Income".
  Ledger getOrCreateLedger(const std::string& orgId, const std::string& ledgerName, const std::string& groupName,
                           const std::string& missingGroupMessage, bool fallBackToTopGroup = false);

  // "Tax Receivable" in "Current Assets"; inside the caller's write transaction.
  Ledger getOrCreateTaxReceivableLedger(const std::string& orgId);
  // "Opening Balance Equity" in "Equity"; inside the caller's write transaction.
  Ledger getOrCreateOpeningBalanceEquityLedger(const std::string& orgId);

  // --- Ledgers ---

  // Stores a new ledger. A non-zero opening balance is posted as "OB-" + the ledger's id against
  // "Opening Balance Equity" in the same transaction, so the ledger's balance and the journal agree.
  void createLedger(Ledger& ledger);
  // Stores the changed ledger. Its running balance belongs to the postings and is kept as stored.
  void updateLedger(Ledger& ledger);
  // Deletes the ledger unless it is a system ledger, a party's ledger, or touched by entries other
  // than its own opening balance (which is then reversed). A missing ledger is no error.
  void deleteLedger(int64_t ledgerId);
  // The refusal `deleteLedger` would raise for the ledger's entries, without writing anything.
  std::optional<LedgerHasTransactionsException> ledgerHasRealTransactions(int64_t ledgerId) const;
  static std::string inferTypeFromVoucher(const std::string& voucherNumber);

  std::vector<Ledger> getAllLedgers(const std::string& orgId) const;
  std::vector<Ledger> getLedgersByType(const std::string& orgId, AccountType type) const;
  // The ledgers money can be paid from or into: those of the "Current Assets" groups (else of
  // every asset group) without the non-cash ledgers that share the group.
  std::vector<Ledger> getCashBankLedgers(const std::string& orgId) const;
  std::vector<AccountGroup> getAccountGroupsByType(const std::string& orgId, AccountType type) const;

  // --- Year-end close ---

  // Sets every ledger of the organisation whose balance differs from its journal sum by more than
  // 0.001 (or is not a number) to that sum, in one write transaction.
  void recalculateAllLedgerBalances(const std::string& orgId);
  // Rebuilds the balances, then posts "YEC-" + the closing date's year: every income and expense
  // ledger's balance through the end of the closing day back to 0, the net to the retained-earnings
  // ledger. Refuses a second close of the same calendar year and a retained-earnings ledger that is
  // not the organisation's; posts nothing when no income or expense ledger has a balance.
  void performYearEndClose(const std::string& orgId, const DateTime& closingDate, int64_t retainedEarningsLedgerId);

  // --- Journal ---

  std::vector<JournalEntry> getRecentJournalEntries(const std::string& orgId) const;
  // Page `page` (from 1) of the organisation's entries, newest first, 20 to a page; a non-empty
  // search matches the number or the narration, ignoring case.
  std::vector<JournalEntry> getJournalEntries(const std::string& orgId, int64_t page,
                                              const std::optional<std::string>& search) const;
  int64_t getTotalJournalEntriesCount(const std::string& orgId, const std::optional<std::string>& search) const;

  db::Database& database() const;
  const Clock& clock() const { return clock_; }
  const std::shared_ptr<LocalStorageService>& storage() const { return storage_; }

 private:
  // The posting rule: balance check, total, store, and every line's ledger moved.
  static void postEntry(db::Database& db, JournalEntry& entry);
  std::optional<LedgerHasTransactionsException> refusalFor(const Ledger& ledger,
                                                           const std::vector<JournalEntry>& entries) const;
  std::vector<JournalEntry> entriesTouching(int64_t ledgerId) const;
  void refuseWhenPartyLedger(const Ledger& ledger) const;
  std::vector<Ledger> ledgersOfGroups(const std::string& orgId, const std::vector<AccountGroup>& groups) const;

  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<const AuthService> auth_;
  const Clock& clock_;
};

}  // namespace quellix
