#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "core/accounting/expense_service.h"
#include "core/accounting/voucher_service.h"
#include "core/model/account_group.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/platform/fake_auth_service.h"
#include "support/storage_fixture.h"

namespace quellix::testing {

// A signed-in user's organisation with the accounting, voucher and expense services over it.
class AccountingTest : public ::testing::Test {
 protected:
  AccountingTest()
      : auth_(std::make_shared<FakeAuthService>()),
        accounting_(std::make_shared<AccountingService>(storage_.servicePtr(), auth_, storage_.clock())),
        vouchers_(storage_.servicePtr(), accounting_, auth_, storage_.clock()),
        expenses_(storage_.servicePtr(), accounting_, auth_, storage_.clock()) {}

  db::Database& db() { return storage_.db(); }
  const std::string& orgId() const { return storage_.orgId(); }

  void seed() { accounting_->seedDefaultAccounts(orgId()); }

  static AuthUser account(const std::string& id, std::optional<std::string> email, Json metadata = Json::object()) {
    AuthUser user;
    user.id = id;
    user.email = std::move(email);
    user.userMetadata = std::move(metadata);
    return user;
  }

  Ledger ledger(const std::string& name) {
    auto found = accounting_->findLedgerByName(orgId(), name);
    if (!found) throw Error("no ledger " + name);
    return *found;
  }
  double balance(int64_t ledgerId) { return db().collection<Ledger>().get(ledgerId)->currentBalance; }
  double balance(const std::string& name) { return ledger(name).currentBalance; }

  // A user ledger in the named group, stored without an opening balance.
  Ledger addLedger(const std::string& name, const std::string& group = "Current Assets") {
    Ledger l;
    l.orgId = orgId();
    l.name = name;
    l.groupId = accounting_->findGroupByName(orgId(), group)->id;
    accounting_->createLedger(l);
    return l;
  }

  static JournalLine line(std::optional<int64_t> ledgerId, double debit, double credit,
                          std::optional<std::string> description = std::nullopt) {
    JournalLine l;
    l.ledgerId = ledgerId;
    l.debit = debit;
    l.credit = credit;
    l.description = std::move(description);
    return l;
  }
  JournalEntry entry(const std::string& number, std::vector<JournalLine> lines,
                     std::optional<DateTime> date = std::nullopt) {
    JournalEntry e;
    e.orgId = orgId();
    e.date = date.value_or(storage_.clock().now());
    e.voucherNumber = number;
    e.narration = "Entry " + number;
    e.createdAt = storage_.clock().now();
    e.updatedAt = e.createdAt;
    e.lines = std::move(lines);
    return e;
  }
  int64_t entryCount() { return db().collection<JournalEntry>().count(); }
  std::optional<JournalEntry> entryNumbered(const std::string& number) {
    return db().collection<JournalEntry>().filter().voucherNumberEqualTo(number).findFirst();
  }

  StorageFixture storage_;
  std::shared_ptr<FakeAuthService> auth_;
  std::shared_ptr<AccountingService> accounting_;
  VoucherService vouchers_;
  ExpenseService expenses_;
};

}  // namespace quellix::testing
