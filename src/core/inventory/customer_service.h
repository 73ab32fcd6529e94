#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/account_group.h"
#include "core/model/customer.h"
#include "core/model/invoice.h"
#include "core/model/ledger.h"
#include "core/util/clock.h"

namespace quellix {

class AccountingService;
class AuthService;
class LocalStorageService;

// The organisation's customers. Each customer has a receivable ledger of its own, named after it
// with " (Customer)", in the group "Accounts Receivable", so credit sales, returns and voids post
// to it like to any ledger. A positive balance is what the customer owes.
//
// Moving a customer's balance from another posting (a credit sale, a sales return, a void): open
// one write transaction, post the journal entry there with AccountingService::recordJournalEntry
// (its line on `customer.ledgerId` moves the ledger), then call adjustBalanceInTransaction (or
// setBalanceInTransaction) in that same transaction. The ledger and `currentBalance` then change
// together or not at all:
//   db.write([&] {
//     accounting.recordJournalEntry(entry);  // debits the customer's ledger by `unpaid`
//     customers.adjustBalanceInTransaction(customerId, unpaid);
//   });
class CustomerService {
 public:
  static constexpr int64_t kPageSize = CustomerQuery::kPageSize;
  static constexpr int64_t kHistoryPageSize = InvoiceQuery::kCustomerHistoryPageSize;

  CustomerService(std::shared_ptr<LocalStorageService> storage, std::shared_ptr<AccountingService> accounting,
                  std::shared_ptr<const AuthService> auth, const Clock& clock);

  // Stores a new customer (the caller fills `orgId`, `name`, both balances and the contact
  // fields) with its own ledger and, for a non-zero opening balance, the entry "OP-BAL-" + id
  // against "Opening Balance Equity", all in one write transaction. On success `customer` carries
  // its id, ledger id and times; on failure nothing of it is stored and it is left as given.
  void createCustomer(Customer& customer);
  // Stores the edited customer and renames its ledger to follow its name. The running balance
  // belongs to the postings: the stored one is kept, so an edit made on an older copy cannot undo
  // a sale. The opening balance is not posted again.
  void updateCustomer(Customer& customer);

  // Inside the caller's write transaction: adds `delta` to the customer's `currentBalance`
  // (and sets `updatedAt` to now when `touchUpdatedAt`), and returns the stored customer.
  Customer adjustBalanceInTransaction(int64_t customerId, double delta, bool touchUpdatedAt = true);
  // Inside the caller's write transaction: sets the customer's `currentBalance` (a void sets it
  // to its ledger's balance), and returns the stored customer.
  Customer setBalanceInTransaction(int64_t customerId, double balance, bool touchUpdatedAt = true);

  // The organisation's active customers by name.
  std::vector<Customer> getCustomers(const std::string& orgId) const;
  // Page `page` (from 1) of the active customers by name, 30 to a page. A non-empty search matches
  // the name or the e-mail ignoring case, or the phone as typed.
  std::vector<Customer> getCustomersPaginated(const std::string& orgId, int64_t page,
                                              const std::optional<std::string>& search) const;
  int64_t getCustomersCount(const std::string& orgId, const std::optional<std::string>& search) const;

  // The customer's invoices of every type and status, newest first, 20 to a page.
  std::vector<Invoice> getCustomerHistory(int64_t customerId, int64_t page) const;
  int64_t getCustomerHistoryCount(int64_t customerId) const;

  // "Accounts Receivable" (asset, under "Current Assets"), created when missing; seeds the chart
  // once when "Current Assets" is missing. Runs before any write transaction of the caller.
  AccountGroup getOrCreateARGroup(const std::string& orgId);
  // "Opening Balance Equity", created when missing. Runs before any write transaction of the caller.
  Ledger getOrCreateOpeningBalanceEquityLedger(const std::string& orgId);

  static std::string ledgerNameFor(const std::string& customerName);

 private:
  Customer changeBalance(int64_t customerId, double value, bool isDelta, bool touchUpdatedAt);

  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<const AuthService> auth_;
  const Clock& clock_;
};

}  // namespace quellix
