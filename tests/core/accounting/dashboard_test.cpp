#include "core/accounting/chart_period_notifier.h"
#include "core/accounting/dashboard_keeper.h"
#include "core/accounting/dashboard_providers.h"
#include "core/accounting/dashboard_service.h"
#include "core/calendar/bs_calendar.h"
#include "read_model_fixture.h"

namespace quellix::testing {
namespace {

class DashboardTest : public ReadModelTest {
 protected:
  DashboardTest() {
    cash_ = ledger("Cash").id;
    sales_ = ledger("Sales").id;
    taxPayable_ = addLedger("Tax Payable", "Current Liabilities").id;
    inventory_ = addLedger("Inventory").id;
    receivable_ = addLedger("Accounts Receivable").id;
    cogs_ = addLedger("Cost of Goods Sold", "Expenses").id;
    rent_ = addLedger("Rent", "Indirect Expenses").id;
  }

  static DateTime today(int hour, int minute = 0) { return DateTime::local(2024, 6, 15, hour, minute); }

  // A sale with its cost of goods, an expense and a receipt, all this morning.
  void postOrdinaryDay() {
    post("INV-1", {line(cash_, 113, 0), line(sales_, 0, 100), line(taxPayable_, 0, 13)}, today(9));
    post("COGS-1", {line(cogs_, 60, 0), line(inventory_, 0, 60)}, today(9, 1));
    Expense rent;
    rent.orgId = orgId();
    rent.date = today(9, 30);
    rent.amount = 50;
    rent.expenseLedgerId = rent_;
    rent.paymentLedgerId = cash_;
    expenses_.createExpense(rent);
    Voucher receipt;
    receipt.orgId = orgId();
    receipt.type = VoucherType::receipt;
    receipt.date = today(10);
    receipt.amount = 30;
    receipt.mainLedgerId = cash_;
    receipt.oppositeLedgerId = receivable_;
    vouchers_.createVoucher(receipt);
  }

  static std::vector<std::string> numbers(const std::vector<JournalEntry>& entries) {
    std::vector<std::string> out;
    for (const JournalEntry& e : entries) out.push_back(e.voucherNumber);
    return out;
  }

  DashboardService service_{storage_.servicePtr()};
  int64_t cash_ = 0, sales_ = 0, taxPayable_ = 0, inventory_ = 0, receivable_ = 0, cogs_ = 0, rent_ = 0;
};

TEST_F(DashboardTest, FiguresOfADayWithASaleAnExpenseAndAReceipt) {
  post("EXP-OLD", {line(rent_, 20, 0), line(cash_, 0, 20)}, DateTime::local(2024, 6, 2, 8));
  post("MAY", {line(cogs_, 500, 0), line(cash_, 0, 500)}, DateTime::local(2024, 5, 31, 23));
  postOrdinaryDay();
  // Later today than now: listed, but not in the figures yet.
  post("LATER", {line(cash_, 1000, 0), line(sales_, 0, 1000)}, today(18));

  const DashboardData data = service_.getDashboardData(orgId(), false);
  EXPECT_DOUBLE_EQ(data.todayIncome, 100);
  EXPECT_DOUBLE_EQ(data.todayExpense, 110);
  EXPECT_DOUBLE_EQ(data.todayNet, -10);
  EXPECT_EQ(numbers(data.incomeEntries), (std::vector<std::string>{"INV-1"}));
  EXPECT_EQ(numbers(data.expenseEntries), (std::vector<std::string>{"COGS-1", "EXP-00001"}));
  EXPECT_EQ(numbers(data.recentEntries), (std::vector<std::string>{"LATER", "RCPT-00001", "EXP-00001", "COGS-1", "INV-1"}));
  // Names in the order they first appear this month; May stays out.
  EXPECT_EQ(data.monthExpenseByLedger,
            (std::vector<std::pair<std::string, double>>{{"Rent", 70}, {"Cost of Goods Sold", 60}}));
}

TEST_F(DashboardTest, CreditsAndSharedNamesInTheExpenseBreakdown) {
  const int64_t otherRent = addLedger("Rent", "Expenses").id;  // a second ledger of the same name
  post("A", {line(rent_, 40, 0), line(cash_, 0, 40)}, today(8));
  post("B", {line(otherRent, 15, 0), line(cash_, 0, 15)}, today(8, 5));
  post("REFUND", {line(cash_, 10, 0), line(rent_, 0, 10)}, today(8, 10));
  post("BOTH", {line(cash_, 25, 0), line(sales_, 0, 30), line(cogs_, 5, 0)}, today(8, 15));
  const int64_t shrinkage = addLedger("Shrinkage", "Expenses").id;
  post("LOST", {line(shrinkage, 7, 0), line(inventory_, 0, 7)}, today(8, 20));

  DashboardData data = service_.getDashboardData(orgId(), false);
  EXPECT_DOUBLE_EQ(data.todayExpense, 40 + 15 - 10 + 5 + 7);
  // Each ledger nets its credits before the breakdown keeps the ones above 0, as the income
  // statement and the expense figure do.
  EXPECT_EQ(data.monthExpenseByLedger, (std::vector<std::pair<std::string, double>>{
                                           {"Rent", 40 - 10 + 15}, {"Cost of Goods Sold", 5}, {"Shrinkage", 7}}));

  // Goods back from a customer take back more cost than was sold this month.
  post("SR-STK", {line(inventory_, 8, 0), line(cogs_, 0, 8)}, today(8, 25));
  data = service_.getDashboardData(orgId(), false);
  EXPECT_DOUBLE_EQ(data.todayExpense, 40 + 15 - 10 + 5 + 7 - 8);
  EXPECT_EQ(data.monthExpenseByLedger,
            (std::vector<std::pair<std::string, double>>{{"Rent", 45}, {"Shrinkage", 7}}));
  EXPECT_EQ(numbers(data.incomeEntries), (std::vector<std::string>{"BOTH"}));
  EXPECT_EQ(numbers(data.expenseEntries),
            (std::vector<std::string>{"A", "B", "REFUND", "BOTH", "LOST", "SR-STK"}));
}

TEST_F(DashboardTest, BikramSambatMonthToDate) {
  // Day 5 of a BS month: the breakdown starts on day 1 of that month, whatever the AD month.
  storage_.clock().set(dateTimeFromBs(2081, 3, 5, 10));
  post("BS-DAY-1", {line(rent_, 11, 0), line(cash_, 0, 11)}, dateTimeFromBs(2081, 3, 1, 0));
  post("BS-PREVIOUS", {line(cogs_, 22, 0), line(cash_, 0, 22)}, dateTimeFromBs(2081, 2, bsDaysInMonth(2081, 2), 23));
  EXPECT_EQ(service_.getDashboardData(orgId(), true).monthExpenseByLedger,
            (std::vector<std::pair<std::string, double>>{{"Rent", 11}}));
  // Both days are in June 2024: a Gregorian month takes in both.
  ASSERT_EQ(dateTimeFromBs(2081, 2, bsDaysInMonth(2081, 2)).month(), now().month());
  EXPECT_EQ(service_.getDashboardData(orgId(), false).monthExpenseByLedger.size(), 2u);
}

TEST_F(DashboardTest, ABurstOfPostingsRecomputesOnce500msLater) {
  std::vector<double> incomes;
  Subscription s = container_.listen(
      dashboardProvider,
      [&](const AsyncValue<DashboardData>& v) {
        if (!v.isLoading()) incomes.push_back(v.value().todayIncome);
      },
      true);
  settle();  // the figures are computed off the UI thread
  ASSERT_EQ(incomes, (std::vector<double>{0}));
  for (int i = 0; i < 10; ++i) {
    post("JE-" + std::to_string(i), {line(cash_, 10, 0), line(sales_, 0, 10)}, today(9, i));
    settle();
    advance(40);
  }
  advance(459);
  EXPECT_EQ(incomes.size(), 1u);
  advance(1);
  EXPECT_EQ(incomes, (std::vector<double>{0, 100}));
  advance(5000);
  EXPECT_EQ(incomes.size(), 2u);

  // The stream gives the same figures: at once, then 500 ms after its start report.
  std::vector<double> streamed;
  Subscription stream = service_.getDashboardDataStream(
      orgId(), false, [&](const AsyncValue<DashboardData>& v) { streamed.push_back(v.value().todayIncome); });
  settle();
  advance(500);
  EXPECT_EQ(streamed, (std::vector<double>{100, 100}));
}

TEST_F(DashboardTest, NoOrganisationGivesEmptyFigures) {
  db().write([&] { db().collection<Organization>().clear(); });
  settle();
  const auto& value = container_.read(dashboardProvider);
  EXPECT_TRUE(value.value().recentEntries.empty());
  EXPECT_DOUBLE_EQ(value.value().todayNet, 0);
  EXPECT_EQ(container_.read(recentActivitiesCountProvider).value(), 0);
  EXPECT_TRUE(container_.read(recentActivitiesPageProvider(RecentActivityParams{})).value().empty());
}

TEST_F(DashboardTest, CashFlowFollowsCashAndBankLedgersByName) {
  AccountGroup drawers;
  drawers.orgId = orgId();
  drawers.name = "Cash-in-Hand";
  drawers.type = AccountType::asset;
  db().write([&] { db().collection<AccountGroup>().put(drawers); });
  Ledger drawer;
  drawer.orgId = orgId();
  drawer.name = "Drawer";
  drawer.groupId = drawers.id;
  accounting_->createLedger(drawer);
  const int64_t bank = addLedger("Main Bank").id;
  const int64_t float_ = addLedger("Cash Float", "Indirect Expenses").id;
  const int64_t petty = addLedger("petty cash", "Indirect Expenses").id;

  post("M1", {line(cash_, 100, 0), line(sales_, 0, 100)}, DateTime::local(2024, 3, 10));
  post("J1", {line(rent_, 40, 0), line(bank, 0, 40)}, today(8));
  post("J2", {line(drawer.id, 5, 0), line(float_, 3, 0), line(petty, 7, 0), line(sales_, 0, 15)}, today(8, 1));
  // The last half second of yesterday is still yesterday.
  post("J3", {line(cash_, 9, 0), line(sales_, 0, 9)}, DateTime::local(2024, 6, 14, 23, 59, 59, 500));

  const auto monthly = service_.getCashFlow(orgId(), TimePeriod::monthly, false);
  EXPECT_EQ(monthly, (std::vector<CashFlowPoint>{{"Jan", 0, 0},
                                                 {"Feb", 0, 0},
                                                 {"Mar", 100, 0},
                                                 {"Apr", 0, 0},
                                                 {"May", 0, 0},
                                                 {"Jun", 17, 40}}));
  const auto weekly = service_.getCashFlow(orgId(), TimePeriod::weekly, false);
  EXPECT_EQ(weekly, (std::vector<CashFlowPoint>{{"Sun", 0, 0},
                                                {"Mon", 0, 0},
                                                {"Tue", 0, 0},
                                                {"Wed", 0, 0},
                                                {"Thu", 0, 0},
                                                {"Fri", 9, 0},
                                                {"Sat", 8, 40}}));

  std::vector<double> inflows;
  Subscription s = container_.listen(
      cashFlowProvider(CashFlowKey{orgId(), TimePeriod::quarterly}),
      [&](const AsyncValue<std::vector<CashFlowPoint>>& v) {
        if (!v.isLoading()) inflows.push_back(v.value().back().inflow);
      },
      true);
  settle();
  post("J4", {line(cash_, 1, 0), line(sales_, 0, 1)}, today(9));
  settle();
  EXPECT_EQ(inflows, (std::vector<double>{17, 18}));  // at once, no debounce
}

// With no dashboard on screen, the keeper has the figures and the chart of the chosen period
// summed again after a posting: a later read finds them current instead of reloading.
TEST_F(DashboardTest, TheKeeperKeepsFiguresAndChartCurrentWithNoDashboardShown) {
  DashboardKeeper keeper(container_);
  settle();
  post("J1", {line(cash_, 25, 0), line(sales_, 0, 25)}, today(9));
  settle();
  advance(500);
  const CashFlowKey monthly{orgId(), container_.read(cashFlowChartPeriodProvider)};
  const AsyncValue<std::vector<CashFlowPoint>>& chart = container_.read(cashFlowProvider(monthly));
  ASSERT_FALSE(chart.isLoading());
  EXPECT_EQ(chart.value().back().inflow, 25);
  const AsyncValue<DashboardData>& figures = container_.read(dashboardProvider);
  ASSERT_FALSE(figures.isLoading());
  EXPECT_EQ(figures.value().todayIncome, 25);

  // Another period chosen: that chart is summed too.
  container_.notifier(cashFlowChartPeriodProvider).setPeriod(TimePeriod::weekly);
  settle();
  const AsyncValue<std::vector<CashFlowPoint>>& weekly =
      container_.read(cashFlowProvider(CashFlowKey{orgId(), TimePeriod::weekly}));
  ASSERT_FALSE(weekly.isLoading());
  EXPECT_EQ(weekly.value().back().inflow, 25);
}

TEST_F(DashboardTest, ActivityWindowIsTheLastSevenDaysFixedWhenBuilt) {
  post("OLD", {line(cash_, 1, 0), line(sales_, 0, 1)}, DateTime::local(2024, 6, 8, 23, 59));
  post("FIRST", {line(cash_, 1, 0), line(sales_, 0, 1)}, DateTime::local(2024, 6, 9));
  post("MID", {line(cash_, 1, 0), line(sales_, 0, 1)}, DateTime::local(2024, 6, 12));
  post("TONIGHT", {line(cash_, 1, 0), line(sales_, 0, 1)}, today(23, 59));

  std::vector<int64_t> counts;
  Subscription s = container_.listen(
      recentActivitiesCountProvider, [&](const AsyncValue<int64_t>& v) { counts.push_back(v.value()); }, true);
  EXPECT_EQ(counts, (std::vector<int64_t>{3}));
  EXPECT_EQ(numbers(container_.read(recentActivitiesPageProvider(RecentActivityParams{1, 2})).value()),
            (std::vector<std::string>{"TONIGHT", "MID"}));
  EXPECT_EQ(numbers(container_.read(recentActivitiesPageProvider(RecentActivityParams{2, 2})).value()),
            (std::vector<std::string>{"FIRST"}));
  EXPECT_TRUE(container_.read(recentActivitiesPageProvider(RecentActivityParams{3, 2})).value().empty());

  post("NEW", {line(cash_, 1, 0), line(sales_, 0, 1)}, today(11));
  settle();
  EXPECT_EQ(counts.back(), 4);

  // Past midnight the window stays where it was.
  storage_.clock().set(DateTime::local(2024, 6, 16, 0, 30));
  post("TOMORROW", {line(cash_, 1, 0), line(sales_, 0, 1)}, DateTime::local(2024, 6, 16, 0, 10));
  settle();
  EXPECT_EQ(counts.back(), 4);
  EXPECT_EQ(container_.read(recentActivitiesCountProvider).value(), 4);
}

}  // namespace
}  // namespace quellix::testing
