#pragma once

#include <string>
#include <vector>

#include "core/accounting/chart_period.h"
#include "core/formatting/org_date_formatters.h"
#include "core/util/date_time.h"

namespace quellix {

// A month of the calendar the organisation's charts follow: Gregorian, or Bikram Sambat.
struct CalendarMonth {
  int year = 2000;
  int month = 1;

  // Months later (earlier when negative); month 1 minus one is month 12 of the year before.
  CalendarMonth addMonths(int months) const;
  bool operator==(const CalendarMonth&) const = default;
};

// Month arithmetic in one calendar. BS dates outside the conversion table throw quellix::Error.
class ChartCalendar {
 public:
  explicit ChartCalendar(bool useBS) : useBS_(useBS) {}

  bool useBS() const { return useBS_; }
  // The month holding the date's local calendar day.
  CalendarMonth monthOf(const DateTime& date) const;
  // 00:00 local of day 1 of the month, as a Gregorian date-time.
  DateTime startOf(CalendarMonth month) const;

 private:
  bool useBS_;
};

// The last instant of the date's local day: the day runs until the next midnight, so nothing
// dated in its final second falls between two days.
DateTime endOfLocalDay(const DateTime& date);
// 00:00 of day 1 of the current month, or of month 1, in the organisation's calendar.
DateTime calendarMonthStart(const DateTime& now, bool useBS);
DateTime calendarYearStart(const DateTime& now, bool useBS);

// One bucket of the cash-flow chart: dates from `start` to `end`, both inclusive.
struct ChartBucket {
  DateTime start;
  DateTime end;
  std::string label;
};

// The cash-flow chart's buckets, oldest first, with their labels in the organisation's calendar
// (`formatters`). Weekly buckets are local days in both calendars.
std::vector<ChartBucket> cashFlowBuckets(TimePeriod period, const DateTime& now, bool useBS,
                                         const OrgDateFormatters& formatters);

// The profitability chart's buckets (their starts, oldest first) and the dates it reads.
struct ProfitabilityBuckets {
  std::vector<DateTime> starts;
  DateTime from;
  DateTime to;
};
ProfitabilityBuckets profitabilityBuckets(AnalyticsTimePeriod period, const DateTime& now, bool useBS);

}  // namespace quellix
