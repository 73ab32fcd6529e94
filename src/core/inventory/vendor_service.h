#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/account_group.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/model/vendor.h"
#include "core/util/clock.h"
#include "core/util/date_time.h"
#include "core/util/subscription.h"

namespace quellix {

class AccountingService;
class AuthService;
class LocalStorageService;

// The organisation's suppliers. Each vendor has a payable ledger of its own, named after it with
// " (Vendor)", in the group "Accounts Payable". A positive balance is what the organisation owes
// the vendor; its ledger, moving by debit minus credit, then stands at the negated amount.
// Vendors are archived, never removed.
//
// Moving a vendor's balance from another posting (a purchase, a purchase return, a void): open
// one write transaction, post the journal entry there with AccountingService::recordJournalEntry
// (its line on `vendor.ledgerId` moves the ledger), then call adjustBalanceInTransaction (or
// setBalanceInTransaction) in that same transaction:
//   db.write([&] {
//     accounting.recordJournalEntry(entry);  // credits the vendor's ledger by `unpaid`
//     vendors.adjustBalanceInTransaction(vendorId, unpaid);
//   });
class VendorService {
 public:
  static constexpr int64_t kPageSize = VendorQuery::kPageSize;
  static constexpr int64_t kHistoryPageSize = 20;
  // A balance within this of 0 counts as settled when archiving.
  static constexpr double kSettledTolerance = 0.01;

  VendorService(std::shared_ptr<LocalStorageService> storage, std::shared_ptr<AccountingService> accounting,
                std::shared_ptr<const AuthService> auth, const Clock& clock);

  // Stores a new vendor with its own ledger and, for a non-zero opening balance, the entry
  // "OP-BAL-V-" + id against "Opening Balance Equity", all in one write transaction. On success
  // `vendor` carries its id, ledger id and times; on failure nothing of it is stored.
  void createVendor(Vendor& vendor);
  // Stores the edited vendor and renames its ledger to follow its name. The stored running
  // balance is kept: payments and purchases own it.
  void updateVendor(Vendor& vendor);
  // Archives the vendor (it leaves every list, search and count; its ledger and entries stay).
  // Refused while its balance is more than 0.01 away from 0. A missing vendor is no error.
  void deleteVendor(int64_t vendorId);
  // The organisation's vendor of that name in any letter case, archived ones included; otherwise
  // a new vendor of exactly that name with zero balances.
  Vendor getOrCreateVendor(const std::string& orgId, const std::string& name);

  // Pays the vendor from `paymentLedgerId`: the entry "PAY-" + the organisation's next payment
  // number (five digits) debits the vendor's ledger and credits the paying ledger, and the
  // vendor's balance falls by `amount`, all in one write transaction. The amount must be a number
  // above 0; paying more than is owed leaves an advance (a negative balance).
  void recordPayment(const std::string& orgId, int64_t vendorId, double amount, int64_t paymentLedgerId,
                     DateTime date, const std::optional<std::string>& notes = std::nullopt);

  // Inside the caller's write transaction: adds `delta` to the vendor's `currentBalance` (and
  // sets `updatedAt` to now when `touchUpdatedAt`), and returns the stored vendor.
  Vendor adjustBalanceInTransaction(int64_t vendorId, double delta, bool touchUpdatedAt = true);
  // Inside the caller's write transaction: sets the vendor's `currentBalance` (a void sets it to
  // its ledger's negated balance), and returns the stored vendor.
  Vendor setBalanceInTransaction(int64_t vendorId, double balance, bool touchUpdatedAt = true);

  // The organisation's active vendors by name.
  std::vector<Vendor> getVendors(const std::string& orgId) const;
  // Page `page` (from 1) of the active vendors by name, 30 to a page. A non-empty search matches
  // the name ignoring case or the phone as typed.
  std::vector<Vendor> getVendorsPaginated(const std::string& orgId, int64_t page,
                                          const std::optional<std::string>& search) const;
  int64_t getVendorsCount(const std::string& orgId, const std::optional<std::string>& search) const;

  // Calls `onValue` with the vendor row (none when it is missing) now when `fireImmediately`,
  // then after every committed change of that row, until the subscription ends.
  Subscription watchVendor(int64_t vendorId, std::function<void(const std::optional<Vendor>&)> onValue,
                           bool fireImmediately = true) const;

  // The organisation's journal entries with a line on the vendor's ledger, newest first, 20 to a
  // page; none when the vendor is missing or has no ledger.
  std::vector<JournalEntry> getVendorTransactionsPaginated(const std::string& orgId, int64_t vendorId,
                                                           int64_t page) const;
  int64_t getVendorTransactionsCount(const std::string& orgId, int64_t vendorId) const;

  // "Accounts Payable" (liability, under "Current Liabilities"), created when missing; seeds the
  // chart once when "Current Liabilities" is missing. Runs before any write transaction of the caller.
  AccountGroup getOrCreateAPGroup(const std::string& orgId);
  // "Opening Balance Equity", created when missing. Runs before any write transaction of the caller.
  Ledger getOrCreateOpeningBalanceEquityLedger(const std::string& orgId);

  static std::string ledgerNameFor(const std::string& vendorName);

 private:
  Vendor changeBalance(int64_t vendorId, double value, bool isDelta, bool touchUpdatedAt);
  std::optional<JournalEntryQuery> transactionsQuery(const std::string& orgId, int64_t vendorId) const;

  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<const AuthService> auth_;
  const Clock& clock_;
};

}  // namespace quellix
