#include "core/inventory/customer_service.h"

#include <cmath>
#include <utility>

#include "core/accounting/accounting_service.h"
#include "core/accounting/creator_attribution.h"
#include "core/accounting/well_known_accounts.h"
#include "core/inventory/party_accounts.h"
#include "core/model/journal_entry.h"
#include "core/model/kept_totals.h"
#include "core/platform/auth_service.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"
#include "core/util/number_text.h"

namespace quellix {

CustomerService::CustomerService(std::shared_ptr<LocalStorageService> storage,
                                 std::shared_ptr<AccountingService> accounting,
                                 std::shared_ptr<const AuthService> auth, const Clock& clock)
    : storage_(std::move(storage)), accounting_(std::move(accounting)), auth_(std::move(auth)), clock_(clock) {
  if (!storage_ || !accounting_) throw Error("The customer service needs the database and accounting services.");
}

std::string CustomerService::ledgerNameFor(const std::string& customerName) {
  return customerName + party_accounts::kCustomerLedgerSuffix;
}

AccountGroup CustomerService::getOrCreateARGroup(const std::string& orgId) {
  return party_accounts::getOrCreatePartyGroup(
      *accounting_, orgId, accounts::kAccountsReceivableGroup, AccountType::asset, accounts::kCurrentAssets,
      "Current Assets group not found even after seeding. Please check database state.");
}

Ledger CustomerService::getOrCreateOpeningBalanceEquityLedger(const std::string& orgId) {
  return party_accounts::getOrCreateOpeningBalanceEquityLedger(*accounting_, orgId);
}

void CustomerService::createCustomer(Customer& customer) {
  party_accounts::requireFiniteBalance(customer.openingBalance, "opening balance");
  party_accounts::requireFiniteBalance(customer.currentBalance, "current balance");

  Customer c = customer;
  const DateTime now = clock_.now();
  c.createdAt = now;
  c.updatedAt = now;

  // Groups and the equity ledger are found or made first, each in a transaction of its own (the
  // chart may need seeding); what belongs to this customer is then written in one transaction,
  // so a failure never leaves a customer whose opening balance is missing from the books.
  const AccountGroup group = getOrCreateARGroup(c.orgId);
  std::optional<Ledger> equity;
  if (c.openingBalance != 0) equity = getOrCreateOpeningBalanceEquityLedger(c.orgId);
  const CreatorAttribution creator = CreatorAttribution::current(auth_.get());

  db::Database& db = storage_->database();
  db.write([&] {
    Ledger ledger = party_accounts::newPartyLedger(c.orgId, ledgerNameFor(c.name), group.id);
    db.collection<Ledger>().put(ledger);
    c.ledgerId = ledger.id;
    // Its balance is its ledger's, which only the opening entry moves.
    c.currentBalance = 0;
    db.collection<Customer>().put(c);
    if (!equity) return;
    JournalEntry entry = party_accounts::openingBalanceEntry(
        c.orgId, "OP-BAL-" + std::to_string(c.id),
        "Opening Balance for Customer: " + c.name + " - " + fixedDoubleText(std::fabs(c.openingBalance), 2),
        c.openingBalance, ledger.id, equity->id, /*partyDebitWhenPositive=*/true, now);
    creator.stamp(entry);
    accounting_->recordJournalEntry(entry);
    c = *db.collection<Customer>().get(c.id);
  });
  customer = std::move(c);
}

void CustomerService::updateCustomer(Customer& customer) {
  Customer c = customer;
  c.updatedAt = clock_.now();
  db::Database& db = storage_->database();
  db.write([&] {
    auto customers = db.collection<Customer>();
    if (auto stored = customers.get(c.id)) c.currentBalance = stored->currentBalance;
    customers.put(c);
    if (!c.ledgerId) return;
    // Read here, inside the transaction, so the rename never writes back a stale balance.
    auto ledger = db.collection<Ledger>().get(*c.ledgerId);
    if (!ledger) return;
    const std::string wanted = ledgerNameFor(c.name);
    if (ledger->name == wanted) return;
    ledger->name = wanted;
    db.collection<Ledger>().put(*ledger);
  });
  customer = std::move(c);
}

Customer CustomerService::changeBalance(int64_t customerId, double value, bool isDelta, bool touchUpdatedAt) {
  db::Database& db = storage_->database();
  if (!db.inWriteTransaction()) {
    throw Error("A customer's balance can only be changed inside a write transaction.");
  }
  party_accounts::requireFiniteBalance(value, "balance change");
  return db.write([&] {
    auto customer = db.collection<Customer>().get(customerId);
    if (!customer) throw Error("Customer not found");
    customer->currentBalance = isDelta ? customer->currentBalance + value : value;
    if (touchUpdatedAt) customer->updatedAt = clock_.now();
    db.collection<Customer>().put(*customer);
    return *customer;
  });
}

Customer CustomerService::adjustBalanceInTransaction(int64_t customerId, double delta, bool touchUpdatedAt) {
  return changeBalance(customerId, delta, true, touchUpdatedAt);
}

Customer CustomerService::setBalanceInTransaction(int64_t customerId, double balance, bool touchUpdatedAt) {
  return changeBalance(customerId, balance, false, touchUpdatedAt);
}

std::vector<Customer> CustomerService::getCustomers(const std::string& orgId) const {
  return storage_->database().collection<Customer>().filter().listed(orgId, "").sortByName().findAll();
}

std::vector<Customer> CustomerService::getCustomersPaginated(const std::string& orgId, int64_t page,
                                                             const std::optional<std::string>& search) const {
  return storage_->database()
      .collection<Customer>()
      .filter()
      .listed(orgId, search.value_or(""))
      .sortByName()
      .page(page)
      .findAll();
}

int64_t CustomerService::getCustomersCount(const std::string& orgId, const std::optional<std::string>& search) const {
  db::Database& db = storage_->database();
  if (!search || search->empty()) {
    if (const std::optional<int64_t> kept = KeptTotals::count(db, "Customer", orgId, {KeptTotals::kActive})) return *kept;
  }
  return db.collection<Customer>().filter().listed(orgId, search.value_or("")).count();
}

std::vector<Invoice> CustomerService::getCustomerHistory(int64_t customerId, int64_t page) const {
  return storage_->database()
      .collection<Invoice>()
      .filter()
      .customerHistory(customerId)
      .customerHistoryPage(page)
      .findAll();
}

int64_t CustomerService::getCustomerHistoryCount(int64_t customerId) const {
  return storage_->database().collection<Invoice>().filter().customerHistory(customerId).count();
}

}  // namespace quellix
