#include <algorithm>

#include "accounting_fixture.h"
#include "core/accounting/document_numbers.h"
#include "core/accounting/ledger_in_use_exception.h"
#include "core/model/customer.h"
#include "core/model/vendor.h"

namespace quellix::testing {
namespace {

class LedgerTest : public AccountingTest {
 protected:
  void SetUp() override { seed(); }

  Ledger bank(double openingBalance, const std::string& name = "Nabil Bank") {
    Ledger l;
    l.orgId = orgId();
    l.name = name;
    l.groupId = accounting_->findGroupByName(orgId(), "Current Assets")->id;
    l.bankName = name;
    l.openingBalance = openingBalance;
    l.currentBalance = openingBalance;
    accounting_->createLedger(l);
    return l;
  }
  void post(const std::string& number, int64_t debitLedger, int64_t creditLedger, double amount) {
    JournalEntry e = entry(number, {line(debitLedger, amount, 0, "d"), line(creditLedger, 0, amount, "c")});
    accounting_->recordTransaction(e);
  }
};

TEST_F(LedgerTest, OpeningBalanceIsPostedAgainstOpeningBalanceEquity) {
  const Ledger opened = bank(50000);
  EXPECT_DOUBLE_EQ(opened.currentBalance, 50000);
  EXPECT_DOUBLE_EQ(balance(opened.id), 50000);
  EXPECT_DOUBLE_EQ(balance("Opening Balance Equity"), -50000);
  const auto ob = entryNumbered("OB-" + std::to_string(opened.id));
  ASSERT_TRUE(ob);
  ASSERT_EQ(ob->lines.size(), 2u);
  EXPECT_EQ(ob->lines[0].ledgerId, opened.id);
  EXPECT_DOUBLE_EQ(ob->lines[0].debit, 50000);
  EXPECT_DOUBLE_EQ(ob->totalAmount, 50000);
  EXPECT_EQ(ob->createdByName, "System");

  const Ledger overdraft = bank(-1200, "Overdraft");
  EXPECT_DOUBLE_EQ(balance(overdraft.id), -1200);
  const auto credit = entryNumbered("OB-" + std::to_string(overdraft.id));
  EXPECT_DOUBLE_EQ(credit->lines[0].credit, 1200);
  EXPECT_DOUBLE_EQ(balance("Opening Balance Equity"), -48800);

  bank(0, "Empty");
  EXPECT_EQ(entryCount(), 2) << "no entry for a zero opening balance";
}

TEST_F(LedgerTest, OpeningBalanceSeedsAMissingEquityGroup) {
  auto equity = *accounting_->findGroupByName(orgId(), "Equity");
  db().write([&] { db().collection<AccountGroup>().remove(equity.id); });
  const Ledger opened = bank(10);
  EXPECT_DOUBLE_EQ(balance(opened.id), 10) << "seeding put the group back";
}

TEST_F(LedgerTest, DeletingALedgerWithOnlyItsOpeningBalanceReversesIt) {
  const Ledger opened = bank(500);
  accounting_->deleteLedger(opened.id);
  EXPECT_FALSE(db().collection<Ledger>().get(opened.id));
  const auto reversal = entryNumbered("VOID-OB-" + std::to_string(opened.id));
  ASSERT_TRUE(reversal);
  EXPECT_EQ(reversal->narration, "Voiding Opening Balance for deleted Ledger: Nabil Bank");
  EXPECT_DOUBLE_EQ(reversal->lines[0].credit, 500);
  EXPECT_EQ(reversal->lines[0].description, "Void OB: Opening Balance");
  EXPECT_DOUBLE_EQ(balance("Opening Balance Equity"), 0) << "the other side moved back";

  accounting_->deleteLedger(opened.id);  // gone already: no error
  accounting_->deleteLedger(987654);
}

TEST_F(LedgerTest, LedgersWithPostingsAreRefusedWithTheirEntries) {
  const Ledger user = addLedger("Savings");
  const int64_t cash = ledger("Cash").id;
  post("OP-BAL-12", user.id, cash, 40);
  auto single = accounting_->ledgerHasRealTransactions(user.id);
  ASSERT_TRUE(single);
  EXPECT_EQ(single->message(),
            "Cannot delete \"Savings\" because it is involved in 1 transaction. Please delete or void those "
            "transactions first.");
  ASSERT_EQ(single->transactions().size(), 1u);
  EXPECT_EQ(single->transactions()[0].type, "Opening Balance");

  post("RCPT-00001", cash, user.id, 40);
  post("VOID-RCPT-00001", user.id, cash, 40);
  try {
    accounting_->deleteLedger(user.id);
    ADD_FAILURE() << "deleted";
  } catch (const LedgerHasTransactionsException& e) {
    EXPECT_EQ(e.count(), 3);
    EXPECT_EQ(std::string(e.what()),
              "Cannot delete \"Savings\" because it is involved in 3 transactions. Please delete or void those "
              "transactions first.");
    ASSERT_EQ(e.transactions().size(), 3u);
    EXPECT_EQ(e.transactions()[1].voucherNumber, "RCPT-00001");
    EXPECT_EQ(e.transactions()[1].type, "Receipt");
    EXPECT_DOUBLE_EQ(e.transactions()[1].amount, 40);
    EXPECT_FALSE(e.transactions()[1].isDebit);
    EXPECT_EQ(e.transactions()[2].type, "Void");
    EXPECT_TRUE(e.transactions()[2].isDebit);
  }
  EXPECT_TRUE(db().collection<Ledger>().get(user.id));
}

TEST_F(LedgerTest, SystemAndPartyLedgersCannotBeDeleted) {
  const Ledger cash = ledger("Cash");
  EXPECT_FALSE(accounting_->ledgerHasRealTransactions(cash.id));
  try {
    accounting_->deleteLedger(cash.id);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot delete a System Ledger (e.g., Cash, Sales, Equity).");
  }

  const Ledger ram = addLedger("Ram (Customer)");
  Customer customer;
  customer.orgId = orgId();
  customer.name = "Ram";
  customer.ledgerId = ram.id;
  const Ledger hari = addLedger("Hari Traders (Vendor)");
  Vendor vendor;
  vendor.orgId = orgId();
  vendor.name = "Hari Traders";
  vendor.ledgerId = hari.id;
  vendor.isActive = false;
  db().write([&] {
    db().collection<Customer>().put(customer);
    db().collection<Vendor>().put(vendor);
  });
  try {
    accounting_->deleteLedger(ram.id);
    ADD_FAILURE();
  } catch (const LedgerInUseException& e) {
    EXPECT_STREQ(e.what(), "Cannot delete \"Ram (Customer)\" because it is the ledger of the customer \"Ram\".");
  }
  EXPECT_THROW(accounting_->deleteLedger(hari.id), LedgerInUseException) << "archived vendors still hold it";
  EXPECT_TRUE(db().collection<Ledger>().get(ram.id));
  EXPECT_TRUE(db().collection<Ledger>().get(hari.id));
}

TEST_F(LedgerTest, UpdateKeepsTheBalanceThePostingsGaveIt) {
  Ledger user = addLedger("Till");
  Ledger form = user;  // what a dialog holds while a sale posts
  post("INV-1", user.id, ledger("Sales").id, 75);
  form.name = "Front Till";
  accounting_->updateLedger(form);
  const auto stored = db().collection<Ledger>().get(user.id);
  EXPECT_EQ(stored->name, "Front Till");
  EXPECT_DOUBLE_EQ(stored->currentBalance, 75);
  EXPECT_DOUBLE_EQ(form.currentBalance, 75);
}

TEST_F(LedgerTest, ListsByTypeAndCashAndBank) {
  bank(100);
  db().write([&] {
    accounting_->getOrCreateTaxReceivableLedger(orgId());
    accounting_->getOrCreateLedgerInTransaction(orgId(), "Inventory", "Current Assets", "x");
    accounting_->getOrCreateLedgerInTransaction(orgId(), "Accounts Receivable", "Current Assets", "x");
  });
  const auto ar = accounting_->ensureGroup(orgId(), "Accounts Receivable", AccountType::asset,
                                           accounting_->findGroupByName(orgId(), "Current Assets")->id);
  addLedger("Ram (Customer)", "Accounts Receivable");

  std::vector<std::string> names;
  for (const Ledger& l : accounting_->getCashBankLedgers(orgId())) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Cash", "Nabil Bank"}));

  EXPECT_EQ(accounting_->getLedgersByType(orgId(), AccountType::asset).size(), 6u);
  EXPECT_EQ(accounting_->getLedgersByType(orgId(), AccountType::equity).size(), 2u);
  for (const auto& g : accounting_->getAccountGroupsByType(orgId(), AccountType::equity)) {
    db().write([&] { db().collection<AccountGroup>().remove(g.id); });
  }
  EXPECT_TRUE(accounting_->getLedgersByType(orgId(), AccountType::equity).empty()) << "never all ledgers";
  EXPECT_TRUE(accounting_->getAllLedgers("another-org").empty());
  EXPECT_EQ(ar.type, AccountType::asset);
}

TEST(TypeLabelTest, PrefixesGiveTheirLabels) {
  const std::pair<const char*, const char*> cases[] = {
      {"PUR-00001", "Purchase"},    {"PAY-00002", "Payment"},    {"SALE-1", "Sale"},
      {"EXP-00001", "Expense"},     {"JV-3", "Journal Entry"},   {"RCPT-00001", "Receipt"},
      {"CONTRA-1", "Contra"},       {"VOID-RCPT-00001", "Void"}, {"VOID-PUR-PUR-1", "Void"},
      {"VOID-OB-7", "Void"},        {"OB-7", "Opening Balance"}, {"OP-BAL-V-3", "Opening Balance"},
      {"CON-00001", "Transaction"}, {"INV-171", "Transaction"},  {"JE-1700000000000", "Transaction"},
      {"pay-1", "Transaction"},
  };
  for (const auto& [number, label] : cases) EXPECT_EQ(AccountingService::inferTypeFromVoucher(number), label) << number;
}

}  // namespace
}  // namespace quellix::testing
