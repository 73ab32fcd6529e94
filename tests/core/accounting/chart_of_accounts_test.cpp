#include <map>
#include <set>
#include <utility>

#include "accounting_fixture.h"

namespace quellix::testing {
namespace {

using ChartTest = AccountingTest;

TEST_F(ChartTest, SeedingCreatesExactlyTheDefaultChartOnce) {
  seed();
  const auto groups = db().collection<AccountGroup>().filter().orgIdEqualTo(orgId()).findAll();
  std::map<std::string, const AccountGroup*> byName;
  for (const auto& g : groups) byName[g.name] = &g;
  ASSERT_EQ(groups.size(), 9u);
  const std::map<std::string, std::pair<AccountType, std::optional<std::string>>> expectedGroups = {
      {"Assets", {AccountType::asset, std::nullopt}},
      {"Liabilities", {AccountType::liability, std::nullopt}},
      {"Income", {AccountType::income, std::nullopt}},
      {"Expenses", {AccountType::expense, std::nullopt}},
      {"Equity", {AccountType::equity, std::nullopt}},
      {"Current Assets", {AccountType::asset, "Assets"}},
      {"Current Liabilities", {AccountType::liability, "Liabilities"}},
      {"Indirect Expenses", {AccountType::expense, "Expenses"}},
      {"Sales Accounts", {AccountType::income, "Income"}},
  };
  for (const auto& [name, expected] : expectedGroups) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(byName.count(name));
    const AccountGroup& g = *byName[name];
    EXPECT_EQ(g.type, expected.first);
    EXPECT_TRUE(g.isSystemGroup);
    if (expected.second) {
      EXPECT_EQ(g.parentGroupId, byName[*expected.second]->id);
    } else {
      EXPECT_FALSE(g.parentGroupId);
    }
  }

  const std::map<std::string, std::string> expectedLedgers = {
      {"Cash", "Current Assets"},
      {"Sales", "Sales Accounts"},
      {"Retained Earnings", "Equity"},
      {"Salary Expense", "Indirect Expenses"},
      {"TDS Payable", "Current Liabilities"},
      {"Sales Discount", "Sales Accounts"},
      {"Sales Return", "Sales Accounts"},
      {"Purchase Return", "Expenses"},
  };
  const auto ledgers = accounting_->getAllLedgers(orgId());
  ASSERT_EQ(ledgers.size(), expectedLedgers.size());
  for (const Ledger& l : ledgers) {
    SCOPED_TRACE(l.name);
    ASSERT_TRUE(expectedLedgers.count(l.name));
    EXPECT_EQ(l.groupId, byName[expectedLedgers.at(l.name)]->id);
    EXPECT_TRUE(l.isSystemLedger);
    EXPECT_EQ(l.openingBalance, 0);
    EXPECT_EQ(l.currentBalance, 0);
    EXPECT_FALSE(l.bankName || l.accountNumber || l.notes || l.updatedAt);
  }

  seed();
  EXPECT_EQ(db().collection<AccountGroup>().count(), 9);
  EXPECT_EQ(db().collection<Ledger>().count(), 8);
}

TEST_F(ChartTest, LedgersAreFoundByExactNameInAnyGroup) {
  seed();
  // A user's own "Cash" elsewhere stands for the seeded one; "cash" does not.
  Ledger cash = ledger("Cash");
  cash.name = "Petty Cash";
  accounting_->updateLedger(cash);
  Ledger mine = addLedger("Cash", "Equity");
  addLedger("sales", "Equity");
  seed();
  EXPECT_EQ(db().collection<Ledger>().filter().orgIdEqualTo(orgId()).nameEqualTo("Cash").count(), 1);
  EXPECT_EQ(ledger("Cash").id, mine.id);
  EXPECT_FALSE(ledger("Cash").isSystemLedger) << "left as it was";

  Ledger sales = ledger("Sales");
  sales.name = "Revenue";
  accounting_->updateLedger(sales);
  seed();
  EXPECT_TRUE(ledger("Sales").isSystemLedger) << "a renamed seeded ledger is made again";
}

TEST_F(ChartTest, TaxReceivableIsMadeInsideTheCallersTransactionOrFails) {
  EXPECT_THROW(accounting_->getOrCreateTaxReceivableLedger(orgId()), Error) << "needs a transaction";
  try {
    db().write([&] { accounting_->getOrCreateTaxReceivableLedger(orgId()); });
    ADD_FAILURE() << "made without a group";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Current Assets group missing");
  }
  seed();
  const Ledger made = db().write([&] { return accounting_->getOrCreateTaxReceivableLedger(orgId()); });
  EXPECT_EQ(made.groupId, accounting_->findGroupByName(orgId(), "Current Assets")->id);
  EXPECT_TRUE(made.isSystemLedger);
  const Ledger again = db().write([&] { return accounting_->getOrCreateTaxReceivableLedger(orgId()); });
  EXPECT_EQ(again.id, made.id);
}

TEST_F(ChartTest, CreatorsBeforeTheTransactionSeedAndFallBackToTopGroups) {
  const Ledger shrinkage =
      accounting_->getOrCreateLedger(orgId(), "Inventory Shrinkage", "Direct Expenses",
                                     "Account Group 'Direct Expenses' not found for ledger creation.", true);
  EXPECT_EQ(shrinkage.groupId, accounting_->findGroupByName(orgId(), "Expenses")->id) << "seeded, then fell back";
  const Ledger gain =
      accounting_->getOrCreateLedger(orgId(), "Inventory Adjustment Gain", "Indirect Incomes", "x", true);
  EXPECT_EQ(gain.groupId, accounting_->findGroupByName(orgId(), "Income")->id);
  try {
    accounting_->getOrCreateLedger(orgId(), "Odd", "Direct Expenses",
                                   "Account Group 'Direct Expenses' not found for ledger creation.");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Account Group 'Direct Expenses' not found for ledger creation.");
  }
}

}  // namespace
}  // namespace quellix::testing
