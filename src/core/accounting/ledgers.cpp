// Ledger creation, change and deletion, and the ledger and group lists.
#include <cmath>
#include <string>
#include <unordered_set>

#include "core/accounting/accounting_service.h"
#include "core/accounting/document_numbers.h"
#include "core/accounting/journal_reversal.h"
#include "core/accounting/ledger_in_use_exception.h"
#include "core/accounting/well_known_accounts.h"
#include "core/model/customer.h"
#include "core/model/vendor.h"
#include "core/util/error.h"

namespace quellix {

namespace {

std::string openingBalanceNumber(int64_t ledgerId) { return "OB-" + std::to_string(ledgerId); }

}  // namespace

void AccountingService::createLedger(Ledger& ledger) {
  if (!std::isfinite(ledger.openingBalance)) throw Error("The opening balance must be a number.");
  db::Database& db = database();
  if (ledger.openingBalance != 0) {
    // Made (seeding the chart when needed) before the transaction, where seeding cannot run.
    getOrCreateLedger(ledger.orgId, accounts::kOpeningBalanceEquity, accounts::kEquity, "Equity group missing");
  }
  Ledger stored = ledger;
  db.write([&] {
    if (stored.openingBalance == 0) {
      db.collection<Ledger>().put(stored);
      return;
    }
    // Looked up before the new ledger is stored, so a ledger the user happens to call
    // "Opening Balance Equity" is never posted against itself.
    const Ledger equity = getOrCreateOpeningBalanceEquityLedger(stored.orgId);
    // The opening balance reaches the running balance through its entry, like every posting.
    stored.currentBalance = 0;
    db.collection<Ledger>().put(stored);

    const double amount = std::fabs(stored.openingBalance);
    const bool debitBalance = stored.openingBalance > 0;
    const DateTime now = clock_.now();
    JournalEntry entry;
    entry.orgId = stored.orgId;
    entry.date = now;
    entry.voucherNumber = openingBalanceNumber(stored.id);
    entry.narration = "Opening Balance: " + stored.name;
    entry.createdAt = now;
    entry.updatedAt = now;
    creatorAttribution().stamp(entry);
    JournalLine own;
    own.ledgerId = stored.id;
    own.debit = debitBalance ? amount : 0;
    own.credit = debitBalance ? 0 : amount;
    own.description = "Opening Balance";
    JournalLine offset;
    offset.ledgerId = equity.id;
    offset.debit = debitBalance ? 0 : amount;
    offset.credit = debitBalance ? amount : 0;
    offset.description = "Opening Balance: " + stored.name;
    entry.lines = {own, offset};
    postEntry(db, entry);

    stored = *db.collection<Ledger>().get(stored.id);
  });
  ledger = std::move(stored);
}

void AccountingService::updateLedger(Ledger& ledger) {
  db::Database& db = database();
  Ledger stored = ledger;
  db.write([&] {
    // A ledger object held by a form may be older than the last posting; the running balance
    // is the postings' to move, never the form's.
    if (stored.id != db::kAutoIncrement) {
      if (auto current = db.collection<Ledger>().get(stored.id)) stored.currentBalance = current->currentBalance;
    }
    db.collection<Ledger>().put(stored);
  });
  ledger = std::move(stored);
}

std::vector<JournalEntry> AccountingService::entriesTouching(int64_t ledgerId) const {
  return database()
      .collection<JournalEntry>()
      .filter()
      .linesElement([ledgerId](JournalLineQuery& line) { line.ledgerIdEqualTo(ledgerId); })
      .findAll();
}

std::optional<LedgerHasTransactionsException> AccountingService::refusalFor(
    const Ledger& ledger, const std::vector<JournalEntry>& entries) const {
  if (entries.empty()) return std::nullopt;
  if (entries.size() == 1 && entries.front().voucherNumber == openingBalanceNumber(ledger.id)) return std::nullopt;

  std::vector<TransactionSummary> summaries;
  summaries.reserve(entries.size());
  for (const JournalEntry& entry : entries) {
    const JournalLine* line = nullptr;
    for (const JournalLine& candidate : entry.lines) {
      if (candidate.ledgerId == ledger.id) {
        line = &candidate;
        break;
      }
    }
    if (line == nullptr && !entry.lines.empty()) line = &entry.lines.front();
    TransactionSummary summary;
    summary.voucherNumber = entry.voucherNumber;
    summary.date = entry.date;
    summary.type = inferTypeFromVoucher(entry.voucherNumber);
    if (line != nullptr) {
      summary.isDebit = line->debit > 0;
      summary.amount = summary.isDebit ? line->debit : line->credit;
    }
    summaries.push_back(std::move(summary));
  }
  const auto count = static_cast<int64_t>(entries.size());
  const std::string message = "Cannot delete \"" + ledger.name + "\" because it is involved in " +
                              std::to_string(count) + " transaction" + (count == 1 ? "" : "s") +
                              ". Please delete or void those transactions first.";
  return LedgerHasTransactionsException(message, count, std::move(summaries));
}

void AccountingService::refuseWhenPartyLedger(const Ledger& ledger) const {
  db::Database& db = database();
  if (auto customer = db.collection<Customer>().filter().equalTo("ledgerId", ledger.id).findFirst()) {
    throw LedgerInUseException("Cannot delete \"" + ledger.name + "\" because it is the ledger of the customer \"" +
                               customer->name + "\".");
  }
  if (auto vendor = db.collection<Vendor>().filter().equalTo("ledgerId", ledger.id).findFirst()) {
    throw LedgerInUseException("Cannot delete \"" + ledger.name + "\" because it is the ledger of the vendor \"" +
                               vendor->name + "\".");
  }
}

void AccountingService::deleteLedger(int64_t ledgerId) {
  db::Database& db = database();
  if (!db.collection<Ledger>().get(ledgerId)) return;
  db.write([&] {
    const auto ledger = db.collection<Ledger>().get(ledgerId);
    if (!ledger) return;
    if (ledger->isSystemLedger) throw Error("Cannot delete a System Ledger (e.g., Cash, Sales, Equity).");
    refuseWhenPartyLedger(*ledger);

    const std::vector<JournalEntry> entries = entriesTouching(ledgerId);
    if (auto refusal = refusalFor(*ledger, entries)) throw *refusal;
    if (!entries.empty()) {
      // Only the ledger's own opening balance touches it: take it back out of the books.
      const JournalEntry& opening = entries.front();
      const DateTime now = clock_.now();
      JournalEntry reversal;
      reversal.orgId = ledger->orgId;
      reversal.date = now;
      reversal.voucherNumber = "VOID-OB-" + std::to_string(ledgerId);
      reversal.narration = "Voiding Opening Balance for deleted Ledger: " + ledger->name;
      reversal.totalAmount = opening.totalAmount;
      reversal.createdAt = now;
      reversal.updatedAt = now;
      creatorAttribution().stamp(reversal);
      reversal.lines = reversedLines(opening.lines, "Void OB: ");
      postEntry(db, reversal);
    }
    db.collection<Ledger>().remove(ledgerId);
  });
}

std::optional<LedgerHasTransactionsException> AccountingService::ledgerHasRealTransactions(int64_t ledgerId) const {
  const auto ledger = database().collection<Ledger>().get(ledgerId);
  if (!ledger || ledger->isSystemLedger) return std::nullopt;
  return refusalFor(*ledger, entriesTouching(ledgerId));
}

std::string AccountingService::inferTypeFromVoucher(const std::string& voucherNumber) {
  return quellix::inferTypeFromVoucher(voucherNumber);
}

std::vector<Ledger> AccountingService::getAllLedgers(const std::string& orgId) const {
  return database().collection<Ledger>().filter().orgIdEqualTo(orgId).findAll();
}

std::vector<Ledger> AccountingService::ledgersOfGroups(const std::string& orgId,
                                                       const std::vector<AccountGroup>& groups) const {
  if (groups.empty()) return {};
  std::vector<int64_t> ids;
  ids.reserve(groups.size());
  for (const AccountGroup& group : groups) ids.push_back(group.id);
  return database()
      .collection<Ledger>()
      .filter()
      .orgIdEqualTo(orgId)
      .anyOf<int64_t>(ids, [](LedgerQuery& q, const int64_t& id) { q.groupIdEqualTo(id); })
      .findAll();
}

std::vector<Ledger> AccountingService::getLedgersByType(const std::string& orgId, AccountType type) const {
  return ledgersOfGroups(orgId, getAccountGroupsByType(orgId, type));
}

std::vector<Ledger> AccountingService::getCashBankLedgers(const std::string& orgId) const {
  const auto groups = database()
                          .collection<AccountGroup>()
                          .filter()
                          .orgIdEqualTo(orgId)
                          .nameEqualTo(accounts::kCurrentAssets)
                          .findAll();
  std::vector<Ledger> ledgers =
      groups.empty() ? getLedgersByType(orgId, AccountType::asset) : ledgersOfGroups(orgId, groups);
  // These share the group with cash and bank accounts, but no money is paid from or into them.
  static const std::unordered_set<std::string> kNotCashOrBank = {
      accounts::kInventory, accounts::kAccountsReceivable, accounts::kTaxReceivable, accounts::kOpeningBalanceEquity};
  std::erase_if(ledgers, [](const Ledger& ledger) { return kNotCashOrBank.contains(ledger.name); });
  return ledgers;
}

std::vector<AccountGroup> AccountingService::getAccountGroupsByType(const std::string& orgId, AccountType type) const {
  return database().collection<AccountGroup>().filter().orgIdEqualTo(orgId).typeEqualTo(type).findAll();
}

}  // namespace quellix
