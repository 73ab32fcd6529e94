#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "core/inventory/customer_service.h"
#include "core/inventory/vendor_service.h"
#include "core/model/account_group.h"
#include "core/model/customer.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/model/vendor.h"
#include "core/platform/fake_auth_service.h"
#include "core/util/error.h"
#include "support/storage_fixture.h"

namespace quellix::testing {

// A signed-in user's organisation with the customer and vendor services over it. The chart of
// accounts is not seeded: the services seed it when they first need it.
class PartyTest : public ::testing::Test {
 protected:
  explicit PartyTest(bool withOrganization = true)
      : storage_(withOrganization),
        auth_(std::make_shared<FakeAuthService>(account())),
        accounting_(std::make_shared<AccountingService>(storage_.servicePtr(), auth_, storage_.clock())),
        customers_(storage_.servicePtr(), accounting_, auth_, storage_.clock()),
        vendors_(storage_.servicePtr(), accounting_, auth_, storage_.clock()) {}

  static AuthUser account() {
    AuthUser user;
    user.id = "account-7";
    user.email = "ram@example.com";
    user.userMetadata = Json{{"full_name", "Ram Thapa"}};
    return user;
  }

  db::Database& db() { return storage_.db(); }
  const std::string& orgId() const { return storage_.orgId(); }
  void seed() { accounting_->seedDefaultAccounts(orgId()); }
  // Delivers the database's change notifications.
  void settle() { storage_.scheduler().runPending(); }

  Customer addCustomer(const std::string& name, double openingBalance = 0,
                       std::optional<std::string> phone = std::nullopt,
                       std::optional<std::string> email = std::nullopt) {
    Customer c;
    c.orgId = orgId();
    c.name = name;
    c.phone = std::move(phone);
    c.email = std::move(email);
    c.openingBalance = openingBalance;
    c.currentBalance = openingBalance;
    customers_.createCustomer(c);
    return c;
  }
  Vendor addVendor(const std::string& name, double openingBalance = 0,
                   std::optional<std::string> phone = std::nullopt, std::optional<std::string> email = std::nullopt) {
    Vendor v;
    v.orgId = orgId();
    v.name = name;
    v.phone = std::move(phone);
    v.email = std::move(email);
    v.openingBalance = openingBalance;
    v.currentBalance = openingBalance;
    vendors_.createVendor(v);
    return v;
  }

  std::optional<Ledger> ledgerNamed(const std::string& name) { return accounting_->findLedgerByName(orgId(), name); }
  Ledger ledger(int64_t id) { return *db().collection<Ledger>().get(id); }
  double balance(int64_t ledgerId) { return ledger(ledgerId).currentBalance; }
  std::vector<AccountGroup> groupsNamed(const std::string& name) {
    return db().collection<AccountGroup>().filter().orgIdEqualTo(orgId()).nameEqualTo(name).findAll();
  }
  int64_t entryCount() { return db().collection<JournalEntry>().count(); }
  std::optional<JournalEntry> entryNumbered(const std::string& number) {
    return db().collection<JournalEntry>().filter().voucherNumberEqualTo(number).findFirst();
  }
  Customer storedCustomer(int64_t id) { return *db().collection<Customer>().get(id); }
  Vendor storedVendor(int64_t id) { return *db().collection<Vendor>().get(id); }

  template <typename T>
  static std::vector<std::string> names(const std::vector<T>& rows) {
    std::vector<std::string> out;
    for (const T& row : rows) out.push_back(row.name);
    return out;
  }

  // The message of the Error that `f` throws; empty when it throws none.
  template <typename F>
  static std::string errorOf(F&& f) {
    try {
      f();
    } catch (const Error& e) {
      return e.what();
    }
    return {};
  }

  StorageFixture storage_;
  std::shared_ptr<FakeAuthService> auth_;
  std::shared_ptr<AccountingService> accounting_;
  CustomerService customers_;
  VendorService vendors_;
};

}  // namespace quellix::testing
