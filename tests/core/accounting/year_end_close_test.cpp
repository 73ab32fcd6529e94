#include "accounting_fixture.h"
#include "core/accounting/fiscal_year_utils.h"
#include "core/accounting/reports_service.h"
#include "core/storage/repositories.h"

namespace quellix::testing {
namespace {

class YearEndCloseTest : public AccountingTest {
 protected:
  void SetUp() override {
    seed();
    cash = ledger("Cash").id;
    sales = ledger("Sales").id;
    salary = ledger("Salary Expense").id;
    retained = ledger("Retained Earnings").id;
  }

  void post(const std::string& number, int64_t debit, int64_t credit, double amount, DateTime date) {
    JournalEntry e = entry(number, {line(debit, amount, 0), line(credit, 0, amount)}, date);
    accounting_->recordTransaction(e);
  }
  std::string closeError(const DateTime& date, int64_t ledgerId) {
    try {
      accounting_->performYearEndClose(orgId(), date, ledgerId);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }
  void setStoredBalance(int64_t ledgerId, double value) {
    Ledger l = *db().collection<Ledger>().get(ledgerId);
    l.currentBalance = value;
    db().write([&] { db().collection<Ledger>().put(l); });
  }

  int64_t cash = 0, sales = 0, salary = 0, retained = 0;
};

TEST_F(YearEndCloseTest, ClosesIncomeAndExpensesIntoRetainedEarningsOnce) {
  Organization organization = storage_.organization();
  organization.fiscalYearStartMonth = 7;
  organization.fiscalYearStartDay = 16;
  const DateTime closingDate = FiscalYearUtils::getFiscalYearEnd(DateTime::local(2026, 7, 16), organization);
  ASSERT_EQ(closingDate, DateTime::local(2027, 7, 15, 23, 59, 59, 999));

  post("INV-1", cash, sales, 1000, DateTime::local(2026, 9, 1));
  post("PAY-1", salary, cash, 300, DateTime::local(2027, 7, 15, 9));
  // Dated after the closing day: stays in the new year.
  post("INV-2", cash, sales, 200, DateTime::local(2027, 7, 16, 0, 0));

  accounting_->performYearEndClose(orgId(), closingDate, retained);

  const auto close = entryNumbered("YEC-2027");
  ASSERT_TRUE(close);
  EXPECT_EQ(close->date, closingDate);
  EXPECT_EQ(close->narration, "Year-End Closing to Retained Earnings");
  EXPECT_EQ(close->createdByName, "System");
  ASSERT_EQ(close->lines.size(), 3u);
  const struct {
    int64_t ledger;
    double debit, credit;
    const char* description;
  } expected[] = {{sales, 1000, 0, "Close: Sales"},
                  {salary, 0, 300, "Close: Salary Expense"},
                  {retained, 0, 700, "Close: Retained Earnings"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(close->lines[i].ledgerId, expected[i].ledger);
    EXPECT_DOUBLE_EQ(close->lines[i].debit, expected[i].debit);
    EXPECT_DOUBLE_EQ(close->lines[i].credit, expected[i].credit);
    EXPECT_EQ(close->lines[i].description, expected[i].description);
  }
  EXPECT_DOUBLE_EQ(close->totalAmount, 1000);
  EXPECT_DOUBLE_EQ(balance(sales), -200);
  EXPECT_DOUBLE_EQ(balance(salary), 0);
  EXPECT_DOUBLE_EQ(balance(retained), -700);

  const int64_t entries = entryCount();
  EXPECT_EQ(closeError(DateTime::local(2027, 12, 31), retained),
            "Year-end closing for 2027 has already been performed on 2027-07-15. Running it again would corrupt "
            "your equity balances.");
  EXPECT_EQ(entryCount(), entries);

  // Another calendar year closes what came since.
  accounting_->performYearEndClose(orgId(), DateTime::local(2028, 7, 15, 23, 59, 59, 999), retained);
  EXPECT_DOUBLE_EQ(balance(sales), 0);
  EXPECT_DOUBLE_EQ(balance(retained), -900);
}

TEST_F(YearEndCloseTest, ALossIsDebitedAndAnEvenYearStillPostsTheRetainedLine) {
  post("INV-1", cash, sales, 100, DateTime::local(2024, 3, 1));
  post("PAY-1", salary, cash, 100, DateTime::local(2024, 3, 2));
  accounting_->performYearEndClose(orgId(), DateTime::local(2024, 12, 31, 23, 59, 59, 999), retained);
  const auto even = entryNumbered("YEC-2024");
  ASSERT_TRUE(even);
  ASSERT_EQ(even->lines.size(), 3u);
  EXPECT_EQ(even->lines[2].debit, 0);
  EXPECT_EQ(even->lines[2].credit, 0);

  post("PAY-2", salary, cash, 40, DateTime::local(2025, 3, 2));
  accounting_->performYearEndClose(orgId(), DateTime::local(2025, 12, 31, 23, 59, 59, 999), retained);
  const auto loss = entryNumbered("YEC-2025");
  ASSERT_TRUE(loss);
  ASSERT_EQ(loss->lines.size(), 2u);
  EXPECT_DOUBLE_EQ(loss->lines[1].debit, 40);
  EXPECT_DOUBLE_EQ(balance(retained), 40);
}

TEST_F(YearEndCloseTest, NothingToCloseStillRebuildsTheBalances) {
  const Ledger bank = addLedger("Bank");
  post("C-1", bank.id, cash, 10, DateTime::local(2024, 1, 5));
  setStoredBalance(bank.id, 10.0005);  // within 0.001: kept
  setStoredBalance(cash, -9.998);      // 0.002 off: rebuilt
  const int64_t entries = entryCount();

  accounting_->performYearEndClose(orgId(), DateTime::local(2024, 12, 31), retained);
  EXPECT_EQ(entryCount(), entries);
  EXPECT_FALSE(entryNumbered("YEC-2024"));
  EXPECT_DOUBLE_EQ(balance(bank.id), 10.0005);
  EXPECT_DOUBLE_EQ(balance(cash), -10);
}

TEST_F(YearEndCloseTest, AnOpeningBalanceSurvivesTheRebuildAndShowsOnTheBalanceSheet) {
  Ledger bank;
  bank.orgId = orgId();
  bank.name = "Nabil Bank";
  bank.groupId = accounting_->findGroupByName(orgId(), "Current Assets")->id;
  bank.openingBalance = 50000;
  bank.currentBalance = 50000;
  accounting_->createLedger(bank);
  post("INV-1", cash, sales, 500, DateTime::local(2024, 6, 1));

  accounting_->performYearEndClose(orgId(), DateTime::local(2024, 6, 15, 23, 59, 59, 999), retained);
  EXPECT_DOUBLE_EQ(balance(bank.id), 50000);

  ReportsService reports(storage_.servicePtr(), std::make_shared<LocalJournalEntryRepository>(db()));
  const BalanceSheetData sheet = reports.getBalanceSheet(orgId(), DateTime::local(2024, 6, 15));
  ASSERT_EQ(sheet.assets.size(), 2u);
  EXPECT_EQ(sheet.assets[0].name, "Cash");
  EXPECT_EQ(sheet.assets[1].name, "Nabil Bank");
  EXPECT_DOUBLE_EQ(sheet.assets[1].currentBalance, 50000);
  EXPECT_DOUBLE_EQ(sheet.totalAssets(), 50500);
  EXPECT_DOUBLE_EQ(sheet.totalEquity(), 50500);
  EXPECT_NEAR(sheet.incomeExpenseNet, 0, 1e-9);
  EXPECT_TRUE(sheet.isBalanced());
}

TEST_F(YearEndCloseTest, ARetainedEarningsLedgerOutsideTheOrganisationIsRefusedBeforeAnyChange) {
  post("INV-1", cash, sales, 100, DateTime::local(2024, 3, 1));
  setStoredBalance(cash, 7);
  Ledger foreign;
  foreign.orgId = "other-org";
  foreign.name = "Retained Earnings";
  db().write([&] { db().collection<Ledger>().put(foreign); });
  for (const int64_t id : {int64_t{987654}, foreign.id}) {
    EXPECT_EQ(closeError(DateTime::local(2024, 12, 31), id),
              "The retained earnings ledger was not found. Choose one of the organisation's equity ledgers.");
  }
  EXPECT_FALSE(entryNumbered("YEC-2024"));
  EXPECT_DOUBLE_EQ(balance(cash), 7) << "not even the rebuild ran";
}

}  // namespace
}  // namespace quellix::testing
