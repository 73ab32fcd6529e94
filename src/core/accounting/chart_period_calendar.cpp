#include "core/accounting/chart_period_calendar.h"

#include <cstdint>

#include "core/calendar/bs_calendar.h"

namespace quellix {

CalendarMonth CalendarMonth::addMonths(int months) const {
  const int64_t total = static_cast<int64_t>(year) * 12 + (month - 1) + months;
  return CalendarMonth{static_cast<int>(civil::floorDiv(total, 12)), static_cast<int>(civil::floorMod(total, 12)) + 1};
}

CalendarMonth ChartCalendar::monthOf(const DateTime& date) const {
  if (useBS_) {
    const NepaliDateTime bs = safeToNepaliDateTime(date);
    return CalendarMonth{bs.year, bs.month};
  }
  const DateTime local = date.toLocal();
  return CalendarMonth{local.year(), local.month()};
}

DateTime ChartCalendar::startOf(CalendarMonth month) const {
  return useBS_ ? startOfBsMonth(month.year, month.month) : DateTime::local(month.year, month.month, 1);
}

DateTime endOfLocalDay(const DateTime& date) {
  const DateTime local = date.toLocal();
  return DateTime::local(local.year(), local.month(), local.day() + 1).addMicroseconds(-1);
}

DateTime calendarMonthStart(const DateTime& now, bool useBS) {
  const ChartCalendar calendar(useBS);
  return calendar.startOf(calendar.monthOf(now));
}

DateTime calendarYearStart(const DateTime& now, bool useBS) {
  const ChartCalendar calendar(useBS);
  return calendar.startOf(CalendarMonth{calendar.monthOf(now).year, 1});
}

namespace {

// The local midnights of the day `back` days before `now`'s day.
DateTime dayStart(const DateTime& now, int back) {
  const DateTime local = now.toLocal();
  return DateTime::local(local.year(), local.month(), local.day() - back);
}

// Nothing for a bucket of the current year; otherwise " '24" (Gregorian) or " '2080" (BS).
std::string yearSuffix(int year, int currentYear, bool useBS) {
  if (year == currentYear) return {};
  const std::string digits = std::to_string(year);
  return " '" + (useBS ? digits : (digits.size() > 2 ? digits.substr(2) : digits));
}

// Buckets of `span` months each, the last holding the current month, labelled by `label`.
template <typename Label>
std::vector<ChartBucket> monthBuckets(const ChartCalendar& calendar, CalendarMonth currentFirst, int span, int count,
                                      Label label) {
  std::vector<ChartBucket> out;
  for (int i = count - 1; i >= 0; --i) {
    const CalendarMonth first = currentFirst.addMonths(-span * i);
    const DateTime start = calendar.startOf(first);
    const DateTime end = calendar.startOf(first.addMonths(span)).addMicroseconds(-1);
    out.push_back(ChartBucket{start, end, label(first, start)});
  }
  return out;
}

}  // namespace

std::vector<ChartBucket> cashFlowBuckets(TimePeriod period, const DateTime& now, bool useBS,
                                         const OrgDateFormatters& formatters) {
  const ChartCalendar calendar(useBS);
  switch (period) {
    case TimePeriod::weekly: {
      std::vector<ChartBucket> out;
      for (int back = 6; back >= 0; --back) {
        const DateTime start = dayStart(now, back);
        out.push_back(ChartBucket{start, endOfLocalDay(start), formatters.formatDate(start, "EEE")});
      }
      return out;
    }
    case TimePeriod::monthly:
      return monthBuckets(calendar, calendar.monthOf(now), 1, 6, [&](CalendarMonth, const DateTime& start) {
        return formatters.formatDate(start, "MMM");
      });
    case TimePeriod::quarterly: {
      const CalendarMonth current = calendar.monthOf(now);
      const CalendarMonth first{current.year, (current.month - 1) / 3 * 3 + 1};
      return monthBuckets(calendar, first, 3, 4, [&](CalendarMonth month, const DateTime&) {
        return "Q" + std::to_string((month.month - 1) / 3 + 1) + yearSuffix(month.year, current.year, useBS);
      });
    }
    case TimePeriod::halfYearly: {
      const CalendarMonth current = calendar.monthOf(now);
      const CalendarMonth first{current.year, current.month <= 6 ? 1 : 7};
      return monthBuckets(calendar, first, 6, 2, [&](CalendarMonth month, const DateTime&) {
        return std::string(month.month <= 6 ? "H1" : "H2") + yearSuffix(month.year, current.year, useBS);
      });
    }
  }
  return {};
}

ProfitabilityBuckets profitabilityBuckets(AnalyticsTimePeriod period, const DateTime& now, bool useBS) {
  const ChartCalendar calendar(useBS);
  const CalendarMonth current = calendar.monthOf(now);
  ProfitabilityBuckets out;
  out.to = now;
  auto monthStarts = [&](CalendarMonth last, int span, int count) {
    for (int i = count - 1; i >= 0; --i) out.starts.push_back(calendar.startOf(last.addMonths(-span * i)));
  };
  switch (period) {
    case AnalyticsTimePeriod::weekly:
      for (int back = 6; back >= 0; --back) out.starts.push_back(dayStart(now, back));
      out.to = endOfLocalDay(now);
      break;
    case AnalyticsTimePeriod::monthly:
      monthStarts(current, 1, 6);
      break;
    case AnalyticsTimePeriod::yearly:
      monthStarts(CalendarMonth{current.year, 1}, 12, 6);
      break;
    case AnalyticsTimePeriod::halfYearly:
      monthStarts(CalendarMonth{current.year, current.month <= 6 ? 1 : 7}, 6, 2);
      break;
  }
  out.from = out.starts.front();
  return out;
}

}  // namespace quellix
