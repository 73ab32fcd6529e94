#include "accounting_fixture.h"
#include "core/accounting/reports_providers.h"
#include "core/accounting/reports_service.h"
#include "core/accounting/trial_balance.h"
#include "core/calendar/bs_calendar.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/repositories.h"
#include "core/storage/storage_providers.h"

namespace quellix::testing {
namespace {

class ReportsTest : public AccountingTest {
 protected:
  ReportsTest() : reports_(storage_.servicePtr(), std::make_shared<LocalJournalEntryRepository>(db())) {}
  void SetUp() override {
    seed();
    cash = ledger("Cash").id;
    sales = ledger("Sales").id;
    salary = ledger("Salary Expense").id;
  }

  void post(std::vector<JournalLine> lines, DateTime date) {
    JournalEntry e = entry("JE-" + std::to_string(++posted_), std::move(lines), date);
    accounting_->recordTransaction(e);
  }
  void sale(double amount, DateTime date, int64_t income = 0) {
    post({line(cash, amount, 0), line(income ? income : sales, 0, amount)}, date);
  }
  void setStoredBalance(int64_t ledgerId, double value) {
    Ledger l = *db().collection<Ledger>().get(ledgerId);
    l.currentBalance = value;
    db().write([&] { db().collection<Ledger>().put(l); });
  }
  static std::vector<std::string> names(const std::vector<Ledger>& ledgers) {
    std::vector<std::string> out;
    for (const Ledger& l : ledgers) out.push_back(l.name);
    return out;
  }

  ReportsService reports_;
  int64_t cash = 0, sales = 0, salary = 0;
  int posted_ = 0;
};

TEST_F(ReportsTest, TrialBalanceListsLedgersWithABalanceByName) {
  const Ledger rent = addLedger("Rent", "Indirect Expenses");
  const Ledger tiny = addLedger("Rounding", "Indirect Expenses");
  post({line(cash, 1000, 0), line(rent.id, 250, 0), line(sales, 0, 1250)}, DateTime::local(2024, 6, 2));
  setStoredBalance(tiny.id, 0.00005);

  TrialBalance view = TrialBalance::of(reports_.getTrialBalance(orgId()));
  ASSERT_EQ(view.rows.size(), 3u);
  EXPECT_EQ(view.rows[0].name, "Cash");
  EXPECT_EQ(view.rows[1].name, "Rent");
  EXPECT_EQ(view.rows[2].name, "Sales");
  EXPECT_DOUBLE_EQ(view.rows[2].credit, 1250);
  EXPECT_DOUBLE_EQ(view.totalDebit, 1250);
  EXPECT_DOUBLE_EQ(view.totalCredit, 1250);

  setStoredBalance(tiny.id, 0.0002);
  EXPECT_EQ(names(reports_.getTrialBalance(orgId())), (std::vector<std::string>{"Cash", "Sales", "Rent", "Rounding"}));
}

TEST_F(ReportsTest, IncomeStatementCoversTheWholeLastDayAndNothingOutside) {
  const Ledger otherSales = addLedger("Sales", "Income");  // a second ledger with the same name
  const Ledger orphan = addLedger("Orphan", "Indirect Expenses");
  {
    Ledger l = orphan;
    l.groupId = 987654;
    db().write([&] { db().collection<Ledger>().put(l); });
  }
  sale(10, DateTime::local(2024, 5, 31, 23, 59, 59, 999));
  sale(100, DateTime::local(2024, 6, 1));
  sale(50, DateTime::local(2024, 6, 10), otherSales.id);
  sale(200, DateTime::local(2024, 6, 30, 15));
  sale(7, DateTime::local(2024, 7, 1));
  post({line(salary, 120, 0), line(cash, 0, 120)}, DateTime::local(2024, 6, 12));
  post({line(std::nullopt, 5, 0), line(orphan.id, 3, 0), line(cash, 0, 8)}, DateTime::local(2024, 6, 13));

  const IncomeStatementData june =
      reports_.getIncomeStatement(orgId(), DateTime::local(2024, 6, 1), DateTime::local(2024, 6, 30));
  EXPECT_EQ(june.revenue, (AmountsByName{{"Sales", 350}}));
  EXPECT_EQ(june.expenses, (AmountsByName{{"Salary Expense", 120}}));
  EXPECT_DOUBLE_EQ(june.netProfit(), 230);
  EXPECT_EQ(june.startDate, DateTime::local(2024, 6, 1));
  EXPECT_EQ(june.endDate, DateTime::local(2024, 6, 30));

  // A start inside a day counts from that moment.
  struct Case {
    DateTime start, end;
    double revenue;
  };
  const Case cases[] = {
      {DateTime::local(2024, 6, 30, 15), DateTime::local(2024, 6, 30), 200},
      {DateTime::local(2024, 6, 30, 15, 0, 1), DateTime::local(2024, 6, 30), 0},
      {DateTime::local(2024, 5, 31, 23, 59, 59, 999), DateTime::local(2024, 6, 1), 110},
      {DateTime::local(2024, 1, 1), DateTime::local(2024, 12, 31), 367},
      {DateTime::local(2024, 6, 11), DateTime::local(2024, 6, 12, 18), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.toIso8601());
    EXPECT_DOUBLE_EQ(reports_.getIncomeStatement(orgId(), c.start, c.end).totalRevenue(), c.revenue);
  }
  try {
    reports_.getIncomeStatement("no-such-org", DateTime::local(2024, 6, 1), DateTime::local(2024, 6, 30));
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Organization not found");
  }
}

TEST_F(ReportsTest, AClosedPeriodShowsIncomeNettedByTheClosingLines) {
  sale(100, DateTime::local(2024, 6, 5));
  accounting_->performYearEndClose(orgId(), DateTime::local(2024, 6, 20, 23, 59, 59, 999), ledger("Retained Earnings").id);
  sale(30, DateTime::local(2024, 6, 25));
  const auto june = reports_.getIncomeStatement(orgId(), DateTime::local(2024, 6, 1), DateTime::local(2024, 6, 30));
  EXPECT_EQ(june.revenue, (AmountsByName{{"Sales", 30}}));
  const auto beforeClose =
      reports_.getIncomeStatement(orgId(), DateTime::local(2024, 6, 1), DateTime::local(2024, 6, 19));
  EXPECT_EQ(beforeClose.revenue, (AmountsByName{{"Sales", 100}}));
}

TEST_F(ReportsTest, BalanceSheetThroughTheEndOfTheDay) {
  const Ledger bank = addLedger("Bank");
  const Ledger misc = addLedger("Misc", "Indirect Expenses");
  sale(500, DateTime::local(2024, 6, 15, 15));
  sale(40, DateTime::local(2024, 6, 16));  // the next day: not yet
  post({line(salary, 100, 0), line(ledger("TDS Payable").id, 0, 10), line(cash, 0, 90)}, DateTime::local(2024, 6, 3));
  // Posted in whole cents, a fraction of a cent is nothing.
  post({line(bank.id, 0.0009, 0)}, DateTime::local(2024, 6, 4));
  post({line(misc.id, 0.0009, 0)}, DateTime::local(2024, 6, 4));

  const BalanceSheetData sheet = reports_.getBalanceSheet(orgId(), DateTime::local(2024, 6, 15, 9, 30));
  EXPECT_EQ(sheet.asOfDate, DateTime::local(2024, 6, 15));
  EXPECT_EQ(names(sheet.assets), (std::vector<std::string>{"Cash"}));
  EXPECT_DOUBLE_EQ(sheet.assets[0].currentBalance, 410);
  EXPECT_EQ(names(sheet.liabilities), (std::vector<std::string>{"TDS Payable"}));
  EXPECT_TRUE(sheet.equity.empty());
  EXPECT_NEAR(sheet.incomeExpenseNet, -500 + 100, 1e-9);
  EXPECT_DOUBLE_EQ(sheet.totalAssets(), 410);
  EXPECT_DOUBLE_EQ(sheet.totalLiabilities(), 10);
  EXPECT_NEAR(sheet.totalEquity(), 400, 1e-9);
  EXPECT_TRUE(sheet.isBalanced());
  EXPECT_EQ(db().collection<Ledger>().get(cash)->currentBalance, 450) << "the stored ledger is left as it is";
}

TEST_F(ReportsTest, StatementsCarryEachStoredLedgerWholeAndOnlyTheOrganisations) {
  Ledger bank = addLedger("Everest Bank");
  bank.bankName = "Everest Bank Ltd";
  bank.accountNumber = "0012-3";
  bank.notes = "Main account";
  bank.openingBalance = 12.5;
  bank.updatedAt = DateTime::local(2024, 6, 1, 8);
  db().write([&] { db().collection<Ledger>().put(bank); });
  sale(300, DateTime::local(2024, 6, 2));
  post({line(bank.id, 75, 0), line(cash, 0, 75)}, DateTime::local(2024, 6, 3));
  Ledger elsewhere = bank;
  elsewhere.id = db::kAutoIncrement;
  elsewhere.orgId = "another-org";
  elsewhere.currentBalance = 999;
  db().write([&] { db().collection<Ledger>().put(elsewhere); });

  const std::vector<Ledger> trial = reports_.getTrialBalance(orgId());
  ASSERT_EQ(names(trial), (std::vector<std::string>{"Cash", "Sales", "Everest Bank"}));
  for (const Ledger& row : trial) EXPECT_EQ(row.toJson(), db().collection<Ledger>().get(row.id)->toJson()) << row.name;

  const BalanceSheetData sheet = reports_.getBalanceSheet(orgId(), DateTime::local(2024, 6, 30));
  ASSERT_EQ(names(sheet.assets), (std::vector<std::string>{"Cash", "Everest Bank"}));
  Ledger listed = sheet.assets[1];
  EXPECT_DOUBLE_EQ(listed.currentBalance, 75);
  listed.currentBalance = db().collection<Ledger>().get(bank.id)->currentBalance;
  EXPECT_EQ(listed.toJson(), db().collection<Ledger>().get(bank.id)->toJson());
}

TEST(DefaultReportRangeTest, CurrentMonthInTheOrganisationsCalendar) {
  Organization ad;
  Organization bs;
  bs.dateType = DateType::BS;
  struct Case {
    DateTime now;
    std::optional<Organization> organization;
    DateTime start, end;
  };
  const NepaliDateTime chaitra = safeToNepaliDateTime(DateTime::local(2024, 4, 1));
  ASSERT_EQ(chaitra.month, 12);
  const civil::Date newYear = gregorianFromBs(chaitra.year + 1, 1, 1);
  const Case cases[] = {
      {DateTime::local(2024, 6, 15, 10, 30), ad, DateTime::local(2024, 6, 1), DateTime::local(2024, 6, 30)},
      {DateTime::local(2024, 12, 31, 23), std::nullopt, DateTime::local(2024, 12, 1), DateTime::local(2024, 12, 31)},
      {DateTime::local(2024, 2, 1), ad, DateTime::local(2024, 2, 1), DateTime::local(2024, 2, 29)},
      {DateTime::local(2024, 4, 1), bs, dateTimeFromBs(chaitra.year, 12, 1),
       DateTime::local(static_cast<int>(newYear.year), static_cast<int>(newYear.month), static_cast<int>(newYear.day) - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.toIso8601());
    const DateRange range = defaultReportRange(c.now, c.organization);
    EXPECT_EQ(range.start.toIso8601(), c.start.toIso8601());
    EXPECT_EQ(range.end.toIso8601(), c.end.toIso8601());
  }
  // The BS month ends the day before BS 1/1 of the next BS year begins.
  EXPECT_EQ(safeToNepaliDateTime(defaultReportRange(DateTime::local(2024, 4, 1), bs).end.addDays(1)).month, 1);
}

class ReportProvidersTest : public ReportsTest {
 protected:
  ReportProvidersTest()
      : container_({localStorageServiceProvider.overrideWithValue(storage_.servicePtr()),
                    authServiceProvider.overrideWithValue(auth_)}) {}
  void settle() { storage_.scheduler().runPending(); }
  ProviderContainer container_;
};

TEST_F(ReportProvidersTest, StatementsRecomputeAfterPostingsAndRangeChanges) {
  const DateRange june = container_.read(reportDateRangeProvider);
  EXPECT_EQ(june, (DateRange{DateTime::local(2024, 6, 1), DateTime::local(2024, 6, 30)}));

  std::vector<double> revenue;
  std::vector<double> assets;
  std::vector<size_t> trialRows;
  Subscription a = container_.listen(
      incomeStatementProvider, [&](const auto& v) { if (v.hasValue()) revenue.push_back(v.value().totalRevenue()); },
      true);
  Subscription b = container_.listen(
      balanceSheetProvider, [&](const auto& v) { if (v.hasValue()) assets.push_back(v.value().totalAssets()); }, true);
  Subscription c = container_.listen(
      trialBalanceProvider, [&](const auto& v) { if (v.hasValue()) trialRows.push_back(v.value().size()); }, true);
  sale(100, DateTime::local(2024, 6, 10));
  settle();
  EXPECT_EQ(revenue.back(), 100);
  EXPECT_EQ(assets.back(), 100);
  EXPECT_EQ(trialRows.back(), 2u);

  container_.notifier(reportDateRangeProvider)
      .setState(DateRange{DateTime::local(2024, 5, 1), DateTime::local(2024, 5, 31)});
  settle();
  EXPECT_EQ(revenue.back(), 0);
  EXPECT_EQ(assets.back(), 0);

  // Any change of the organisation brings the default back.
  Organization organization = storage_.organization();
  organization.name = "Renamed";
  storage_.service().saveOrganization(organization);
  settle();
  EXPECT_EQ(container_.read(reportDateRangeProvider), june);
  EXPECT_EQ(revenue.back(), 100);
}

TEST(ReportProvidersWithoutOrganisationTest, StatementsProduceNoValueAndTheTrialBalanceIsEmpty) {
  StorageFixture storage(false);
  ProviderContainer container({localStorageServiceProvider.overrideWithValue(storage.servicePtr()),
                               authServiceProvider.overrideWithValue(std::make_shared<FakeAuthService>())});
  EXPECT_FALSE(container.read(incomeStatementProvider).hasValue());
  EXPECT_FALSE(container.read(balanceSheetProvider).hasValue());
  EXPECT_TRUE(container.read(trialBalanceProvider).value().empty());
}

}  // namespace
}  // namespace quellix::testing
