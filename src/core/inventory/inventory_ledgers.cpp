// The well-known ledgers of the stock postings, and the shape their journal entries share.
#include <cmath>
#include <utility>

#include "core/accounting/accounting_service.h"
#include "core/accounting/creator_attribution.h"
#include "core/accounting/journal_posting.h"
#include "core/accounting/well_known_accounts.h"
#include "core/inventory/inventory_service.h"
#include "core/platform/auth_service.h"
#include "core/util/error.h"
#include "core/util/money.h"

namespace quellix {

// The look-ups run before the posting's transaction: a missing ledger is created in a
// transaction of its own (seeding the chart first when its group is missing) and stays even
// when the posting then fails.

Ledger InventoryService::cashLedger(const std::string& orgId) {
  // Cash must come from the default chart: nothing here creates it alone, so when the name is not
  // found the chart is seeded and the same name looked up again. If it is still missing, the throw
  // stops the caller before any posting is written.
  if (auto cash = accounting_->findLedgerByName(orgId, accounts::kCash)) return *cash;
  accounting_->seedDefaultAccounts(orgId);
  if (auto cash = accounting_->findLedgerByName(orgId, accounts::kCash)) return *cash;
  throw Error("Failed to seed 'Cash' ledger.");
}

Ledger InventoryService::inventoryLedger(const std::string& orgId) {
  return accounting_->getOrCreateLedger(orgId, accounts::kInventory, accounts::kCurrentAssets,
                                        "Failed to seed 'Current Assets' group.");
}

Ledger InventoryService::openingBalanceEquityLedger(const std::string& orgId) {
  return accounting_->getOrCreateLedger(orgId, accounts::kOpeningBalanceEquity, accounts::kEquity,
                                        "Failed to seed 'Equity' group.");
}

Ledger InventoryService::accountsPayableLedger(const std::string& orgId) {
  return accounting_->getOrCreateLedger(orgId, accounts::kAccountsPayable, accounts::kCurrentLiabilities,
                                        "Failed to seed 'Current Liabilities' group.");
}

Ledger InventoryService::cogsLedger(const std::string& orgId) {
  return accounting_->getOrCreateLedger(orgId, accounts::kCostOfGoodsSold, accounts::kExpenses,
                                        "Failed to seed 'Expenses' group.");
}

Ledger InventoryService::accountsReceivableLedger(const std::string& orgId) {
  return ledgerByName(orgId, accounts::kAccountsReceivable, accounts::kCurrentAssets);
}

Ledger InventoryService::salesReturnLedger(const std::string& orgId) {
  return ledgerByName(orgId, accounts::kSalesReturnsAndAllowances, accounts::kIncome);
}

// The group name goes into the error text, so a failure for receivables names their group, where
// the direct look-ups above each pass a fixed sentence.
Ledger InventoryService::ledgerByName(const std::string& orgId, const std::string& name, const std::string& groupName) {
  return accounting_->getOrCreateLedger(orgId, name, groupName,
                                        "Account Group '" + groupName + "' not found for ledger creation.", true);
}

// Found by id rather than by name, so renaming the ledger does not detach it from its party. A
// missing one is not recreated; the throw names the party instead.
Ledger InventoryService::partyLedger(int64_t ledgerId, const std::string& partyKind,
                                     const std::string& partyName) const {
  if (auto ledger = database().collection<Ledger>().get(ledgerId)) return *ledger;
  throw Error("The ledger of " + partyKind + " \"" + partyName + "\" no longer exists.");
}

// The entry comes back without lines, and its total is not yet rounded: the caller adds the debit
// and credit lines, then hands it to storeEntryAndMoveLedgers. A backdated posting keeps its own
// `date`, while both timestamps take `now`.
JournalEntry InventoryService::journalEntry(const std::string& orgId, DateTime date, DateTime now,
                                            std::string voucherNumber, std::string narration, double totalAmount,
                                            bool attribute) const {
  JournalEntry entry;
  entry.orgId = orgId;
  entry.date = date;
  entry.voucherNumber = std::move(voucherNumber);
  entry.narration = std::move(narration);
  entry.totalAmount = totalAmount;
  entry.createdAt = now;
  entry.updatedAt = now;
  if (attribute) CreatorAttribution::current(auth_.get()).stamp(entry);
  return entry;
}

// Call this inside the posting's write transaction, so that a throw at any step also undoes what
// the posting wrote before it. The entry is changed in place: afterwards the caller holds the
// rounded amounts.
void InventoryService::storeEntryAndMoveLedgers(db::Database& db, JournalEntry& entry) {
  // A non-finite amount would poison every balance it touched; the transaction is abandoned.
  if (!std::isfinite(entry.totalAmount)) throw Error("The stock posting was refused: its amounts are not valid numbers.");
  // A finite total proves nothing about the lines, so each side of each line is tested too.
  for (const JournalLine& line : entry.lines) {
    if (!std::isfinite(line.debit) || !std::isfinite(line.credit)) {
      throw Error("The stock posting was refused: its amounts are not valid numbers.");
    }
  }
  // Rounding comes before both the store and the ledger moves, so the balances move by the same
  // cents the entry records: a debit of 33.333 is stored as 33.33 and moves its ledger by 33.33.
  journal_posting::roundToCentsAndCheck(entry);
  entry.totalAmount = money::roundToCents(entry.totalAmount);
  db.collection<JournalEntry>().put(entry);
  journal_posting::moveLedgers(db, entry);
}

}  // namespace quellix
