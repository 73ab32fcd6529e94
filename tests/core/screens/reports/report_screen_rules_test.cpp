/*
 * Pins the figures and texts that the report screens show: the tests pass small literal inputs to
 * formatters, table builders and calculations and compare the results with worked values. They
 * share no state. ledgerOf makes the ledgers for the trial balance and balance sheet tests, and
 * salesPeriodOf supplies the start and end from which computeSalesKPI takes its number of days.
 * Dates are passed in as fixed local values, so nothing here depends on the day the tests run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screens/reports/aging_bar.h"
#include "core/screens/reports/analytics_ranges.h"
#include "core/screens/reports/chart_scale.h"
#include "core/screens/reports/compact_number_format.h"
#include "core/screens/reports/expense_breakdown.h"
#include "core/screens/reports/profitability_labels.h"
#include "core/screens/reports/sales_kpi.h"
#include "core/screens/reports/statement_tables.h"

namespace quellix {
namespace {

TEST(CompactNumberFormatTest, ShortensThousandsAndMillionsButNeverNegatives) {
  // The suffix is chosen from the value before rounding: 999.5 is still below 1000, so it prints
  // as "1000" and not "1.0K". Halves round up, so 1250 is 1.25 thousand and reads "1.3K". A small
  // negative that rounds to nothing loses its minus sign, as -0.4 does.
  const std::vector<std::pair<double, std::string>> cases = {
      {999.4, "999"},     {999.5, "1000"},   {0, "0"},          {-0.4, "0"},        {1000, "1.0K"},
      {15'000, "15.0K"},  {18'000, "18.0K"}, {1'250, "1.3K"},   {1'500'000, "1.5M"}, {2'500'000, "2.5M"},
      {-1200, "-1200"},   {-5000, "-5000"},  {-2'000'000, "-2000000"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(CompactNumberFormat(value).format(), text) << value;
}

TEST(ChartScaleTest, TopIsTheLargestBarWithHeadroomAndAnAxisForEmptyCharts) {
  // The headroom is a fifth of the largest bar: 15,000 * 1.2 = 18,000. The other bars have no
  // effect, whatever their order.
  EXPECT_DOUBLE_EQ(chartAxisTop({15'000, 3'000, 0}), 18'000);
  EXPECT_DOUBLE_EQ(chartAxisTop({10'000, 9'999}), 12'000);
  // A refund alone (negative income) or no figures at all still give a 0..120 axis.
  EXPECT_DOUBLE_EQ(chartAxisTop({-500, 0}), 120);
  EXPECT_DOUBLE_EQ(chartAxisTop({}), 120);
  EXPECT_TRUE(chartIsEmpty({}));
  EXPECT_TRUE(chartIsEmpty({0, 0, 0}));
  // Emptiness means that the figures are zero, not that none is positive, so a chart holding just
  // a refund still counts as having data even though its axis falls back to 120.
  EXPECT_FALSE(chartIsEmpty({0, -5}));
}

TEST(ProfitabilityLabelsTest, HalfYearsNameTheYearOnlyWhenItIsNotThisYear) {
  const OrgDateFormatters ad(DateType::AD);
  // The last argument stands for today, and its year, 2025, decides whether an axis label carries
  // a year. July 2024 becomes "H2 '24" while January 2025 is plain "H1". The tooltip heading
  // spells the year out in full.
  const ProfitabilityLabels halves(AnalyticsTimePeriod::halfYearly, ad, DateTime::local(2025, 1, 10, 9));
  EXPECT_EQ(halves.axisLabel(DateTime::local(2024, 7, 1)), "H2 '24");
  EXPECT_EQ(halves.axisLabel(DateTime::local(2025, 1, 1)), "H1");
  EXPECT_EQ(halves.tooltipHeading(DateTime::local(2024, 7, 1)), "H2 2024");
  // The short year keeps its leading zero: 2009 gives '09, not '9.
  EXPECT_EQ(halves.axisLabel(DateTime::local(2009, 1, 1)), "H1 '09");

  const ProfitabilityLabels months(AnalyticsTimePeriod::monthly, ad, DateTime::local(2025, 1, 10));
  // Unlike half-years, a month of another year gets no year on the axis; the tooltip tells it
  // instead.
  EXPECT_EQ(months.axisLabel(DateTime::local(2024, 11, 1)), "Nov");
  EXPECT_EQ(months.tooltipHeading(DateTime::local(2024, 11, 1)), "Nov 2024");
  const ProfitabilityLabels days(AnalyticsTimePeriod::weekly, ad, DateTime::local(2025, 1, 10));
  EXPECT_EQ(days.axisLabel(DateTime::local(2025, 1, 6)), "Mon");
  EXPECT_EQ(days.tooltipHeading(DateTime::local(2025, 1, 6)), "Mon, Jan 6");
  EXPECT_EQ(ProfitabilityLabels::title(AnalyticsTimePeriod::yearly), "Profitability (Last 6 Years)");
  EXPECT_EQ(ProfitabilityLabels::periodLabel(AnalyticsTimePeriod::halfYearly), "Half-Yearly");
}

// Builds a ledger with just a name and a signed balance. A positive balance is a debit and a
// negative one a credit, which the trial balance and balance sheet tests rely on.
Ledger ledgerOf(std::string name, double balance) {
  Ledger ledger;
  ledger.name = std::move(name);
  ledger.currentBalance = balance;
  return ledger;
}

TEST(TrialBalanceTableTest, SplitsBalancesIntoColumnsAndSortsByByteOrder) {
  // The rows must come back in a different order from the input. Byte order puts capitals before
  // small letters, so "Sales" precedes "bank charges". The debit column adds 210 + 40 = 250, which
  // matches the single credit of 250.
  const TrialBalanceTable table =
      buildTrialBalanceTable({ledgerOf("bank charges", 40), ledgerOf("Sales", -250), ledgerOf("Cash", 210)});
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0], (TrialBalanceTableRow{"Cash", 210, 0}));
  // The credit column holds the amount without its sign: -250 becomes 250 and the debit cell stays
  // 0.
  EXPECT_EQ(table.rows[1], (TrialBalanceTableRow{"Sales", 0, 250}));
  EXPECT_EQ(table.rows[2], (TrialBalanceTableRow{"bank charges", 40, 0}));
  EXPECT_DOUBLE_EQ(table.totalDebit, 250);
  EXPECT_DOUBLE_EQ(table.totalCredit, 250);

  const TrialBalanceTable empty = buildTrialBalanceTable({});
  EXPECT_TRUE(empty.rows.empty());
  EXPECT_EQ(empty.totalDebit, 0);
  EXPECT_EQ(empty.totalCredit, 0);
}

TEST(BalanceSheetCheckTest, WarnsBeyondACentEvenWhenTheSumsCarryBinaryNoise) {
  // The limit is exclusive and applies to both directions: a difference of exactly one cent gives
  // no warning. Beyond it the result carries the signed difference, so -0.011 comes back negative.
  EXPECT_FALSE(balanceSheetImbalance(0.01));
  EXPECT_FALSE(balanceSheetImbalance(-0.01));
  ASSERT_TRUE(balanceSheetImbalance(0.011));
  EXPECT_DOUBLE_EQ(*balanceSheetImbalance(-0.011), -0.011);

  // 100.01 against 100 is a difference of 0.010000000000005 in doubles: still a cent.
  BalanceSheetData data;
  // Assets count as positive and liabilities as negative balances, so the difference is close to
  // 100.01 - 100. Comparing that raw sum with 0.01 would warn about a sheet that is off by exactly
  // a cent, hence the check on the data must absorb the noise.
  data.assets = {ledgerOf("Cash", 100.01)};
  data.liabilities = {ledgerOf("Loan", -100)};
  EXPECT_GT(data.difference(), 0.01);
  EXPECT_FALSE(balanceSheetImbalance(data));
  // A tenth of a cent more must still warn, so the tolerance for noise has to stay far smaller
  // than that.
  data.assets = {ledgerOf("Cash", 100.011)};
  EXPECT_TRUE(balanceSheetImbalance(data));
}

TEST(SalesKPITest, TotalsAveragesAndTheEarliestBestDay) {
  const DateTime jan1 = DateTime::local(2025, 1, 1);
  // The total is 100 + 300 + 300 + 50 = 750. The 3rd and the 9th tie at 300, and the earlier day
  // must win.
  const std::vector<SalesDataPoint> points = {
      {jan1, 100}, {DateTime::local(2025, 1, 3), 300}, {DateTime::local(2025, 1, 9), 300}, {DateTime::local(2025, 1, 12), 50}};
  // The period's end is the last millisecond of the 15th, so it spans 14 whole days and a
  // remainder; the average divides by the whole days.
  const SalesPeriod chosen = salesPeriodOf(PickedDayRange{jan1, DateTime::local(2025, 1, 15)}, jan1);
  const SalesKPIData kpi = computeSalesKPI(points, {{"Tea", 400}, {"Milk", 10}}, chosen.start, chosen.end);
  EXPECT_DOUBLE_EQ(kpi.totalSales, 750);
  EXPECT_DOUBLE_EQ(kpi.dailyAverage, 750.0 / 14);  // 1 to 15 January: 14 whole days
  ASSERT_TRUE(kpi.bestDay);
  EXPECT_EQ(kpi.bestDay->date, DateTime::local(2025, 1, 3));
  EXPECT_EQ(kpi.topItem->name, "Tea");

  // One day: the total is the average. No sales: nothing best, nothing on top.
  const SalesPeriod oneDay = salesPeriodOf(PickedDayRange{jan1, jan1}, jan1);
  // The span holds no whole day, so the divisor must be raised to 1. The points reach to the 12th
  // and still add up to 750, which shows that the calculation does not filter by the period; the
  // caller must pass matching points.
  EXPECT_DOUBLE_EQ(computeSalesKPI(points, {}, oneDay.start, oneDay.end).dailyAverage, 750);
  const SalesKPIData none = computeSalesKPI({}, {}, oneDay.start, oneDay.end);
  EXPECT_EQ(none.totalSales, 0);
  EXPECT_FALSE(none.bestDay);
  EXPECT_FALSE(none.topItem);
}

TEST(SalesPeriodTest, TheLastDayCountsToItsFinalMillisecond) {
  const DateTime now = DateTime::local(2025, 3, 31, 14, 5);
  // Without a picked range the period is derived from the current time. From 1 March to the end of
  // 31 March there are 30 whole days, which is why 300 averages to 10 below.
  const SalesPeriod fallback = salesPeriodOf(std::nullopt, now);
  EXPECT_EQ(fallback.start, DateTime::local(2025, 3, 1));
  EXPECT_EQ(fallback.end, DateTime::local(2025, 3, 31, 23, 59, 59, 999));
  // The default divides by 30.
  EXPECT_DOUBLE_EQ(computeSalesKPI({{fallback.start, 300}}, {}, fallback.start, fallback.end).dailyAverage, 10);

  // A picked range takes the place of the default entirely. Its end is moved from the start of the
  // 20th to that day's last millisecond, so that sales made during the 20th fall inside.
  const SalesPeriod chosen = salesPeriodOf(PickedDayRange{DateTime::local(2025, 3, 5), DateTime::local(2025, 3, 20)}, now);
  EXPECT_EQ(chosen.start, DateTime::local(2025, 3, 5));
  EXPECT_EQ(chosen.end, DateTime::local(2025, 3, 20, 23, 59, 59, 999));
}

TEST(RangeLabelsTest, EachScreenWritesItsRangeItsOwnWay) {
  const OrgDateFormatters ad(DateType::AD);
  EXPECT_EQ(reportPeriodLabel(ad, DateTime::local(2025, 3, 5), DateTime::local(2025, 3, 20)), "Mar 5 - Mar 20");
  EXPECT_EQ(analyticsRangeLabel(ad, std::nullopt), "Current Period");
  EXPECT_EQ(analyticsRangeLabel(ad, PickedDayRange{DateTime::local(2025, 1, 1), DateTime::local(2025, 1, 15)}),
            "01 Jan 2025 - 15 Jan 2025");
  EXPECT_EQ(insightsRangeLabel(DateTime::local(2025, 3, 1), DateTime::local(2025, 3, 31)), "3/1/2025 - 3/31/2025");
  // A BS organisation's report period reads in BS; the insights label stays Gregorian.
  const OrgDateFormatters bs(DateType::BS);
  EXPECT_NE(reportPeriodLabel(bs, DateTime::local(2025, 3, 5), DateTime::local(2025, 3, 20)), "Mar 5 - Mar 20");
  EXPECT_EQ(firstPickableDay(), DateTime::local(2020, 1, 1));
  // The time of day is kept: 8:00 on 1 January leads to 8:00 on the day 365 days later, not to
  // midnight.
  EXPECT_EQ(lastPickableDay(DateTime::local(2025, 1, 1, 8)), DateTime::local(2025, 1, 1, 8).addDays(365));
}

TEST(ExpenseBreakdownTest, GroupsTheSmallLedgersFromSixOn) {
  // Sorted by amount, the four largest (30, 25, 20, 16) keep their own slices and the rest merge:
  // 4 + 3 + 2 = 9. Merging changes no money, so the total stays 100. The input is unsorted on
  // purpose of the check, as the order of slices is part of the result.
  const ExpenseBreakdown seven({{"Rent", 30}, {"Fuel", 4}, {"Salary", 25}, {"Tea", 3}, {"Power", 20}, {"Water", 2},
                                {"Internet", 16}});
  ASSERT_EQ(seven.slices().size(), 5u);
  EXPECT_EQ(seven.slices()[0].name, "Rent");
  EXPECT_EQ(seven.slices()[3].name, "Internet");
  EXPECT_EQ(seven.slices()[4].name, "Others");
  EXPECT_DOUBLE_EQ(seven.slices()[4].amount, 9);
  EXPECT_DOUBLE_EQ(seven.total(), 100);
  EXPECT_EQ(seven.slices()[4].colour, ExpenseBreakdown::palette()[4]);

  // Five ledgers fit as they are, small ones included, so none may be merged.
  const ExpenseBreakdown five({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}});
  ASSERT_EQ(five.slices().size(), 5u);
  for (const ExpenseSlice& slice : five.slices()) EXPECT_NE(slice.name, "Others");
  EXPECT_TRUE(ExpenseBreakdown({}).empty());
}

TEST(ExpenseBreakdownTest, LabelsAndRadiiFollowTheShare) {
  EXPECT_FALSE(ExpenseBreakdown::sectionLabel(4));
  // The limit is exclusive: a share of exactly 5 percent still gets no label.
  EXPECT_FALSE(ExpenseBreakdown::sectionLabel(5));
  EXPECT_EQ(*ExpenseBreakdown::sectionLabel(30), "30%");
  // Labels round halves up to whole percents, while the legend below keeps one decimal.
  EXPECT_EQ(*ExpenseBreakdown::sectionLabel(12.5), "13%");
  // A small share is drawn 10 shorter than a large one, and the flag takes a further 10 off both:
  // 60 and 50 become 50 and 40.
  EXPECT_EQ(ExpenseBreakdown::sectionRadius(4, true), 40);
  EXPECT_EQ(ExpenseBreakdown::sectionRadius(30, true), 50);
  EXPECT_EQ(ExpenseBreakdown::sectionRadius(4, false), 50);
  EXPECT_EQ(ExpenseBreakdown::sectionRadius(30, false), 60);
  EXPECT_FALSE(ExpenseBreakdown::isWideLayout(480));
  EXPECT_TRUE(ExpenseBreakdown::isWideLayout(520));
  EXPECT_EQ(ExpenseBreakdown::legendPercent(12.345), "(12.3%)");
}

TEST(AgingBarTest, ListsOnlyTheBandsHoldingMoneyWithTheirShares) {
  const std::vector<AgingBucket> buckets = {
      {"Current", 600}, {"1-30 Days", 0}, {"31-60 Days", 0}, {"61-90 Days", 0}, {"> 90 Days", 400}};
  const std::vector<AgingSegment> segments = agingSegments(buckets);
  ASSERT_EQ(segments.size(), 2u);
  // Shares are in ten-thousandths of the total: 600 of 1000 gives 6000. The three empty bands
  // between the two are left out, and the order of the buckets is kept.
  EXPECT_EQ(segments[0], (AgingSegment{"Current", 600, 0xFF37D075, 6000}));
  EXPECT_EQ(segments[1], (AgingSegment{"> 90 Days", 400, 0xFFEF4444, 4000}));
  // A band below a ten-thousandth of the total keeps its legend row but gets no width.
  const std::vector<AgingSegment> tiny = agingSegments({{"Current", 100'000}, {"1-30 Days", 5}});
  // 5 of 100,005 is about half a ten-thousandth, which ends as a share of 0. The segment must stay
  // in the list all the same, so a share of 0 does not mean an empty band.
  ASSERT_EQ(tiny.size(), 2u);
  EXPECT_EQ(tiny[1].share, 0);
  EXPECT_EQ(agingBandColour("31-60 Days"), 0xFFFF9800u);
  EXPECT_TRUE(agingSegments({{"Current", 0}, {"> 90 Days", 0}}).empty());
}

}  // namespace
}  // namespace quellix
