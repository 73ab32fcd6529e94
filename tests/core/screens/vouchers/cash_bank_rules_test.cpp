/*
 * Pins how ledgers are split into cash and bank accounts, totalled and laid out, and how the
 * account dialog turns typed fields into a ledger. Most cases build ledgers in memory and pass
 * them to static rules, so they share no state. The last case goes through a real
 * AccountingService over a storage fixture: it creates accounts from dialog fields, reads them
 * back by name and asks the cash/bank rule what they became. That ties the two rule sets together,
 * since a ledger the dialog means as a bank must also be one for the lists and totals.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "core/platform/fake_auth_service.h"
#include "core/screens/vouchers/account_dialog_rules.h"
#include "core/screens/vouchers/cash_bank_rules.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

// With both optionals left out this makes a cash account, since having either one is what makes a
// ledger a bank. The balance goes to currentBalance only; openingBalance is not touched, so a test
// that needs a certain opening balance sets it afterwards.
Ledger accountLedger(const std::string& name, double balance, std::optional<std::string> bankName = std::nullopt,
                     std::optional<std::string> accountNumber = std::nullopt) {
  Ledger ledger;
  ledger.id = 7;
  ledger.groupId = 3;
  ledger.name = name;
  ledger.currentBalance = balance;
  ledger.bankName = std::move(bankName);
  ledger.accountNumber = std::move(accountNumber);
  return ledger;
}

TEST(CashBankRulesTest, KindTotalsAndBadges) {
  const Ledger cash = accountLedger("Cash", 1000);
  // An account number alone is enough for a bank. With no bank name to show, the badge falls back
  // to the plain BANK.
  const Ledger numberOnly = accountLedger("Savings", 250, std::nullopt, std::string("0012"));
  // Presence counts, not content: a bank name that is set but empty still makes a bank. Code that
  // builds a cash ledger must therefore leave the field unset instead of storing "".
  const Ledger emptyBankName = accountLedger("Old", -50, std::string(""));
  const Ledger named = accountLedger("Nabil Bank", 700, std::string("Nabil Bank"), std::string("99"));
  EXPECT_FALSE(CashBankRules::isBank(cash));
  EXPECT_TRUE(CashBankRules::isBank(numberOnly));
  EXPECT_TRUE(CashBankRules::isBank(emptyBankName));
  EXPECT_EQ(CashBankRules::badgeText(cash), "CASH");
  EXPECT_EQ(CashBankRules::badgeText(numberOnly), "BANK");
  EXPECT_EQ(CashBankRules::badgeText(named), "NABIL BANK");
  // Upper-casing has to work on letters, not bytes: é takes two bytes in UTF-8, and a plain ASCII
  // conversion would leave it small.
  EXPECT_EQ(CashBankRules::badgeText(accountLedger("x", 0, std::string("Société générale"))), "SOCIÉTÉ GÉNÉRALE");

  const auto totals = CashBankRules::totals({cash, numberOnly, emptyBankName, named});
  EXPECT_DOUBLE_EQ(totals.cash, 1000);
  // 250 - 50 + 700 = 900: the overdrawn account lowers the bank total instead of being skipped.
  EXPECT_DOUBLE_EQ(totals.bank, 900);
  EXPECT_DOUBLE_EQ(totals.netLiquidity(), 1900);
  EXPECT_DOUBLE_EQ(CashBankRules::totals({}).netLiquidity(), 0);
}

TEST(CashBankRulesTest, SummaryLayoutByWidth) {
  struct Case {
    int width;
    bool oneRow;
    int cardWidth, cardHeight, spacing;
  };
  // 600 is the first width that gets one row, and there cardWidth is 0 whatever the width. Below
  // it the card width follows the window within bounds: 200 gives 176, while 100 stops at 160 and
  // 599 at 200.
  for (const Case& c : std::vector<Case>{{600, true, 0, 140, 16},
                                         {1200, true, 0, 140, 16},
                                         {599, false, 200, 130, 12},
                                         {200, false, 176, 130, 12},
                                         {100, false, 160, 130, 12}}) {
    const auto layout = CashBankRules::summaryLayout(c.width);
    EXPECT_EQ(layout.oneRow, c.oneRow) << c.width;
    EXPECT_EQ(layout.cardWidth, c.cardWidth) << c.width;
    EXPECT_EQ(layout.cardHeight, c.cardHeight) << c.width;
    EXPECT_EQ(layout.spacing, c.spacing) << c.width;
  }
}

TEST(AccountDialogRulesTest, StartsFromTheLedger) {
  const auto empty = AccountDialogRules::initialFields(std::nullopt);
  EXPECT_FALSE(empty.isBank);
  EXPECT_TRUE(empty.name.empty() && empty.openingBalance.empty());

  Ledger bank = accountLedger("Nabil", 10, std::string("Nabil"));
  bank.openingBalance = 150;
  const auto fields = AccountDialogRules::initialFields(bank);
  EXPECT_TRUE(fields.isBank);
  EXPECT_EQ(fields.bankName, "Nabil");
  EXPECT_EQ(fields.accountNumber, "");
  // The current balance of 5 must not turn up as the opening balance; with none set, the field
  // stays blank instead of showing a zero.
  EXPECT_EQ(AccountDialogRules::initialFields(accountLedger("Cash", 5)).openingBalance, "");
  // Written as every money field is: whole cents, two decimals.
  for (const auto& [opening, shown] : std::vector<std::pair<double, std::string>>{
           {150, "150.00"}, {1242.8200000000002, "1242.82"}, {-75.005, "-75.01"}, {0.3, "0.30"}}) {
    // Half a cent rounds away from zero, so -75.005 is shown as -75.01, and the noise digits of
    // 1242.8200000000002 disappear.
    bank.openingBalance = opening;
    EXPECT_EQ(AccountDialogRules::initialFields(bank).openingBalance, shown) << opening;
  }
}

TEST(AccountDialogRulesTest, ChecksAndTheLedgerSaved) {
  AccountDialogRules::Fields cash;
  EXPECT_TRUE(AccountDialogRules::nameMissing(cash));
  cash.name = "   ";
  EXPECT_TRUE(AccountDialogRules::valid(cash));  // blanks pass the check
  AccountDialogRules::Fields bank;
  bank.isBank = true;
  bank.bankName = "  Nabil  ";
  EXPECT_TRUE(AccountDialogRules::accountNumberMissing(bank));
  // A bank account needs no name of its own, because its bank name stands in for it. The name
  // field of these fields is still empty here.
  EXPECT_FALSE(AccountDialogRules::nameMissing(bank));
  bank.accountNumber = " 0012 ";
  bank.openingBalance = "abc";
  // Building the ledger trims the bank name and the number, uses the bank name as the ledger name,
  // and reads the unparsable "abc" as an opening balance of 0 instead of failing.
  const Ledger created = AccountDialogRules::newLedger("org-1", 3, bank);
  EXPECT_EQ(created.name, "Nabil");
  EXPECT_EQ(created.bankName, std::optional<std::string>("Nabil"));
  EXPECT_EQ(created.accountNumber, std::optional<std::string>("0012"));
  EXPECT_DOUBLE_EQ(created.openingBalance, 0);
  EXPECT_FALSE(created.isSystemLedger);

  for (const auto& [text, value] : std::vector<std::pair<std::string, double>>{
           {"", 0}, {"12.5", 12.5}, {"NaN", 0}, {"Infinity", 0}, {"-3", -3}, {"75.005", 75.01}, {"1e20", 0}}) {
    // Text that gives no usable number counts as 0: empty, not finite, or as large as 1e20. The
    // rest is rounded to whole cents, 75.005 to 75.01, and compared exactly, so the result must be
    // the very double that 75.01 is.
    EXPECT_EQ(AccountDialogRules::openingBalanceOf(text), value) << text;
  }
  cash.name = "Petty Cash";
  cash.openingBalance = "500";
  const Ledger pettyCash = AccountDialogRules::newLedger("org-1", 3, cash);
  // Both must be unset, not empty strings, or isBank would take the petty cash for a bank.
  EXPECT_FALSE(pettyCash.bankName || pettyCash.accountNumber);
  // A new account has no postings yet, so its current balance starts at the opening balance.
  EXPECT_DOUBLE_EQ(pettyCash.currentBalance, 500);

  // Editing renames a bank account after its bank and never gives a cash account bank details.
  Ledger stored = accountLedger("Old name", 40, std::string("Old"), std::string("1"));
  stored.openingBalance = 40;
  stored.isSystemLedger = true;
  // The fields still hold "abc" as the opening balance, which would read as 0. The 40 that comes
  // out shows that an edit keeps the stored opening balance, and the system flag with it.
  const Ledger edited = AccountDialogRules::editedLedger(stored, bank);
  EXPECT_EQ(edited.name, "Nabil");
  EXPECT_DOUBLE_EQ(edited.openingBalance, 40);
  EXPECT_TRUE(edited.isSystemLedger);
  const Ledger renamedCash = AccountDialogRules::editedLedger(accountLedger("Cash", 1), cash);
  EXPECT_EQ(renamedCash.name, "Petty Cash");
  EXPECT_FALSE(renamedCash.bankName);
}

TEST(AccountDialogRulesTest, GroupAndFailureText) {
  AccountGroup fixed;
  fixed.name = "Fixed Assets";
  AccountGroup current;
  current.name = "Current Assets";
  // "Current Assets" is picked by name although it comes second; without it another group given is
  // used, and with no groups there is no result.
  EXPECT_EQ(AccountDialogRules::groupForNewAccount({fixed, current})->name, "Current Assets");
  EXPECT_EQ(AccountDialogRules::groupForNewAccount({fixed})->name, "Fixed Assets");
  EXPECT_FALSE(AccountDialogRules::groupForNewAccount({}));
  // The prefix is removed as often as it repeats, not just once.
  EXPECT_EQ(AccountDialogRules::withoutExceptionPrefix("Exception: Exception: disk full"), "disk full");
}

// Every door that makes an account stores it the one way: a bank named only by its bank (as the
// payment dialog's) is a bank, in "Current Assets"; books without an asset group get nothing.
TEST(AccountDialogRulesTest, CreatesTheAccountTheOneWay) {
  testing::StorageFixture storage;
  AccountingService accounting(storage.servicePtr(), std::make_shared<FakeAuthService>(), storage.clock());
  const std::string orgId = storage.orgId();
  // Seeding creates the account groups, "Current Assets" among them. The loop below dereferences
  // that group without a check.
  accounting.seedDefaultAccounts(orgId);
  AccountDialogRules::Fields bankOnly;
  bankOnly.isBank = true;
  bankOnly.bankName = " Everest Bank ";
  AccountDialogRules::Fields cash;
  cash.name = "Petty Cash";
  cash.openingBalance = "150";
  for (const auto& [fields, isBank] : {std::pair{bankOnly, true}, std::pair{cash, false}}) {
    const std::optional<Ledger> made = AccountDialogRules::createAccount(accounting, orgId, fields);
    ASSERT_TRUE(made.has_value());
    // Looked up again instead of trusting the returned ledger, so the checks see what was stored.
    // The name to look for is the trimmed one, "Everest Bank".
    const std::optional<Ledger> stored = accounting.findLedgerByName(orgId, made->name);
    ASSERT_TRUE(stored.has_value()) << made->name;
    EXPECT_EQ(CashBankRules::isBank(*stored), isBank) << made->name;
    EXPECT_EQ(stored->groupId, accounting.findGroupByName(orgId, "Current Assets")->id);
  }
  EXPECT_EQ(accounting.findLedgerByName(orgId, "Everest Bank")->bankName, std::optional<std::string>("Everest Bank"));
  EXPECT_DOUBLE_EQ(accounting.findLedgerByName(orgId, "Petty Cash")->currentBalance, 150);

  testing::StorageFixture bare;
  AccountingService empty(bare.servicePtr(), std::make_shared<FakeAuthService>(), bare.clock());
  // This organization was never seeded. The assertion makes sure that the refusal below comes from
  // the lack of an asset group.
  ASSERT_TRUE(empty.getAccountGroupsByType(bare.orgId(), AccountType::asset).empty());
  EXPECT_FALSE(AccountDialogRules::createAccount(empty, bare.orgId(), bankOnly).has_value());
  // A refused creation must leave no half-made ledger behind.
  EXPECT_TRUE(empty.getAllLedgers(bare.orgId()).empty());
}

}  // namespace
}  // namespace quellix
