#include "core/accounting/chart_period_calendar.h"
#include "core/accounting/chart_period_notifier.h"
#include "core/calendar/bs_calendar.h"
#include "core/platform/memory_preferences.h"

#include <gtest/gtest.h>

namespace quellix::testing {
namespace {

ProviderContainer containerWith(const std::shared_ptr<MemoryPreferences>& preferences) {
  return ProviderContainer({sharedPreferencesProvider.overrideWithValue(std::shared_ptr<Preferences>(preferences))});
}

TEST(ChartPeriodTest, ChoicesAreRememberedPerChart) {
  auto preferences = std::make_shared<MemoryPreferences>();
  {
    ProviderContainer container = containerWith(preferences);
    EXPECT_EQ(container.read(cashFlowChartPeriodProvider), TimePeriod::monthly);
    EXPECT_EQ(container.read(profitabilityChartPeriodProvider), AnalyticsTimePeriod::monthly);
    std::vector<TimePeriod> seen;
    Subscription s = container.listen(cashFlowChartPeriodProvider, [&](const TimePeriod& p) { seen.push_back(p); });
    container.notifier(cashFlowChartPeriodProvider).setPeriod(TimePeriod::weekly);
    EXPECT_EQ(seen, (std::vector<TimePeriod>{TimePeriod::weekly}));
    // The same value again: nothing to redraw, the same text written again.
    preferences->remove(kCashFlowChartPeriodKey);
    container.notifier(cashFlowChartPeriodProvider).setPeriod(TimePeriod::weekly);
    EXPECT_EQ(seen.size(), 1u);
  }
  EXPECT_EQ(preferences->getString(kCashFlowChartPeriodKey), "weekly");
  ProviderContainer restarted = containerWith(preferences);
  EXPECT_EQ(restarted.read(cashFlowChartPeriodProvider), TimePeriod::weekly);
  EXPECT_EQ(restarted.read(profitabilityChartPeriodProvider), AnalyticsTimePeriod::monthly);
  restarted.notifier(profitabilityChartPeriodProvider).setPeriod(AnalyticsTimePeriod::halfYearly);
  EXPECT_EQ(preferences->getString(kProfitabilityChartPeriodKey), "halfYearly");
  EXPECT_EQ(enumToString(AnalyticsTimePeriod::halfYearly), "AnalyticsTimePeriod.halfYearly");
}

TEST(ChartPeriodTest, StoredNamesReadExactlyOrFallBackToMonthly) {
  struct Case {
    const char* stored;
    TimePeriod cashFlow;
    AnalyticsTimePeriod profitability;
  };
  const std::vector<Case> cases = {
      {"weekly", TimePeriod::weekly, AnalyticsTimePeriod::weekly},
      {"Weekly", TimePeriod::monthly, AnalyticsTimePeriod::monthly},
      {"quarterly", TimePeriod::quarterly, AnalyticsTimePeriod::monthly},
      {"yearly", TimePeriod::monthly, AnalyticsTimePeriod::yearly},
      {"halfYearly", TimePeriod::halfYearly, AnalyticsTimePeriod::halfYearly},
      {"", TimePeriod::monthly, AnalyticsTimePeriod::monthly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    auto preferences = std::make_shared<MemoryPreferences>();
    preferences->setString(kCashFlowChartPeriodKey, c.stored);
    preferences->setString(kProfitabilityChartPeriodKey, c.stored);
    ProviderContainer container = containerWith(preferences);
    EXPECT_EQ(container.read(cashFlowChartPeriodProvider), c.cashFlow);
    EXPECT_EQ(container.read(profitabilityChartPeriodProvider), c.profitability);
  }
}

TEST(ChartPeriodTest, AFailedWriteKeepsTheChoiceForThisRun) {
  auto preferences = std::make_shared<MemoryPreferences>();
  ProviderContainer container = containerWith(preferences);
  container.read(cashFlowChartPeriodProvider);
  preferences->setFailing(true);
  container.notifier(cashFlowChartPeriodProvider).setPeriod(TimePeriod::quarterly);
  EXPECT_EQ(container.read(cashFlowChartPeriodProvider), TimePeriod::quarterly);
  EXPECT_FALSE(preferences->getString(kCashFlowChartPeriodKey).has_value());
}

std::vector<std::string> labels(const std::vector<ChartBucket>& buckets) {
  std::vector<std::string> out;
  for (const ChartBucket& b : buckets) out.push_back(b.label);
  return out;
}

TEST(ChartPeriodCalendarTest, CashFlowBucketsAndLabels) {
  const OrgDateFormatters ad(DateType::AD);
  // On 1 January the months run from August of the year before, without a year.
  const auto monthly = cashFlowBuckets(TimePeriod::monthly, DateTime::local(2025, 1, 1, 8), false, ad);
  EXPECT_EQ(labels(monthly), (std::vector<std::string>{"Aug", "Sep", "Oct", "Nov", "Dec", "Jan"}));
  EXPECT_EQ(monthly.front().start, DateTime::local(2024, 8, 1));
  EXPECT_EQ(monthly.front().end, DateTime::local(2024, 9, 1).addMicroseconds(-1));
  EXPECT_EQ(monthly.back().end, DateTime::local(2025, 2, 1).addMicroseconds(-1));

  const auto quarterly = cashFlowBuckets(TimePeriod::quarterly, DateTime::local(2025, 2, 14), false, ad);
  EXPECT_EQ(labels(quarterly), (std::vector<std::string>{"Q2 '24", "Q3 '24", "Q4 '24", "Q1"}));
  EXPECT_EQ(quarterly.front().start, DateTime::local(2024, 4, 1));
  EXPECT_EQ(quarterly.back().end, DateTime::local(2025, 4, 1).addMicroseconds(-1));

  EXPECT_EQ(labels(cashFlowBuckets(TimePeriod::halfYearly, DateTime::local(2025, 3, 1), false, ad)),
            (std::vector<std::string>{"H2 '24", "H1"}));
  EXPECT_EQ(labels(cashFlowBuckets(TimePeriod::halfYearly, DateTime::local(2025, 9, 1), false, ad)),
            (std::vector<std::string>{"H1", "H2"}));

  const auto weekly = cashFlowBuckets(TimePeriod::weekly, DateTime::local(2024, 3, 2, 15), false, ad);
  EXPECT_EQ(labels(weekly), (std::vector<std::string>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
  EXPECT_EQ(weekly.front().start, DateTime::local(2024, 2, 25));
  EXPECT_EQ(weekly.back().end, DateTime::local(2024, 3, 3).addMicroseconds(-1));
}

TEST(ChartPeriodCalendarTest, BikramSambatBucketsFollowBsMonths) {
  const OrgDateFormatters bs(DateType::BS);
  // Month 3 of BS 2081: the halves are the second of 2080 and the first of 2081.
  const DateTime now = dateTimeFromBs(2081, 3, 5, 10);
  const auto halves = cashFlowBuckets(TimePeriod::halfYearly, now, true, bs);
  EXPECT_EQ(labels(halves), (std::vector<std::string>{"H2 '2080", "H1"}));
  EXPECT_EQ(halves.front().start, dateTimeFromBs(2080, 7, 1));
  EXPECT_EQ(halves.back().start, dateTimeFromBs(2081, 1, 1));

  const auto monthly = cashFlowBuckets(TimePeriod::monthly, now, true, bs);
  ASSERT_EQ(monthly.size(), 6u);
  EXPECT_EQ(monthly.front().start, dateTimeFromBs(2080, 10, 1));  // month 1 minus one is month 12
  EXPECT_EQ(monthly.back().end, dateTimeFromBs(2081, 4, 1).addMicroseconds(-1));
  EXPECT_EQ(monthly.back().label, OrgDateFormatters(DateType::BS).formatDate(dateTimeFromBs(2081, 3, 1), "MMM"));
  EXPECT_NE(monthly.back().label, monthly.front().label);

  const auto quarters = cashFlowBuckets(TimePeriod::quarterly, now, true, bs);
  EXPECT_EQ(labels(quarters), (std::vector<std::string>{"Q2 '2080", "Q3 '2080", "Q4 '2080", "Q1"}));

  EXPECT_EQ(calendarMonthStart(now, true), dateTimeFromBs(2081, 3, 1));
  EXPECT_EQ(calendarYearStart(now, true), dateTimeFromBs(2081, 1, 1));
}

TEST(ChartPeriodCalendarTest, ProfitabilityBuckets) {
  const DateTime now = DateTime::local(2025, 3, 10, 12);
  const auto yearly = profitabilityBuckets(AnalyticsTimePeriod::yearly, now, false);
  EXPECT_EQ(yearly.starts.front(), DateTime::local(2020, 1, 1));
  EXPECT_EQ(yearly.starts.back(), DateTime::local(2025, 1, 1));
  EXPECT_EQ(yearly.to, now);
  const auto halves = profitabilityBuckets(AnalyticsTimePeriod::halfYearly, now, false);
  EXPECT_EQ(halves.starts, (std::vector<DateTime>{DateTime::local(2024, 7, 1), DateTime::local(2025, 1, 1)}));
  const auto weekly = profitabilityBuckets(AnalyticsTimePeriod::weekly, now, false);
  EXPECT_EQ(weekly.starts.size(), 7u);
  EXPECT_EQ(weekly.from, DateTime::local(2025, 3, 4));
  EXPECT_EQ(weekly.to, DateTime::local(2025, 3, 11).addMicroseconds(-1));
  const auto bsMonthly = profitabilityBuckets(AnalyticsTimePeriod::monthly, dateTimeFromBs(2081, 2, 20), true);
  EXPECT_EQ(bsMonthly.starts.front(), dateTimeFromBs(2080, 9, 1));
}

}  // namespace
}  // namespace quellix::testing
