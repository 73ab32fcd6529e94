#include "core/accounting/fiscal_year_utils.h"

#include <algorithm>
#include <string>

#include "core/util/error.h"

namespace quellix {

namespace {

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

bool isLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int clampedMonth(int64_t month) { return static_cast<int>(std::clamp<int64_t>(month, 1, 12)); }

}  // namespace

DateTime FiscalYearUtils::startInYear(int year, int64_t startMonth, int64_t startDay) {
  // The calendar rolls a day past the month's end into the next month (30 February is 2 March in
  // a common year). Days outside 1 to 31 only come from damaged data and are held to that range.
  const int day = static_cast<int>(std::clamp<int64_t>(startDay, 1, 31));
  return DateTime::local(year, clampedMonth(startMonth), day);
}

DateTime FiscalYearUtils::getFiscalYearStart(const DateTime& date, int64_t startMonth, int64_t startDay) {
  // A date before this calendar year's start belongs to the fiscal year that began the year
  // before. The comparison is with the rolled start, so 1 March is not put in a year that only
  // begins on 2 March.
  const DateTime thisYears = startInYear(date.year(), startMonth, startDay);
  const bool beforeStart =
      date.month() < thisYears.month() || (date.month() == thisYears.month() && date.day() < thisYears.day());
  return beforeStart ? startInYear(date.year() - 1, startMonth, startDay) : thisYears;
}

DateTime FiscalYearUtils::getFiscalYearEnd(const DateTime& date, int64_t startMonth, int64_t startDay) {
  const DateTime start = getFiscalYearStart(date, startMonth, startDay);
  const DateTime next = startInYear(start.year() + 1, startMonth, startDay);
  // The day before the next start, by the calendar: day 0 rolls back into the previous month.
  return DateTime::local(next.year(), next.month(), next.day() - 1, 23, 59, 59, 999);
}

DateTime FiscalYearUtils::getFiscalYearStart(const DateTime& date, const Organization& organization) {
  return getFiscalYearStart(date, organization.fiscalYearStartMonth, organization.fiscalYearStartDay);
}

DateTime FiscalYearUtils::getFiscalYearEnd(const DateTime& date, const Organization& organization) {
  return getFiscalYearEnd(date, organization.fiscalYearStartMonth, organization.fiscalYearStartDay);
}

void FiscalYearUtils::checkFiscalYearStart(int64_t month, int64_t day) {
  if (month < 1 || month > 12) throw Error("The fiscal year must start in a month from 1 to 12.");
  // A leap year gives every month its longest length.
  const int longest = daysInMonth(2000, static_cast<int>(month));
  if (day < 1 || day > longest) {
    throw Error("The fiscal year cannot start on " + std::to_string(day) + " " + kMonthNames[month - 1] + ": " +
                kMonthNames[month - 1] + " has " + std::to_string(longest) + " days.");
  }
}

}  // namespace quellix
