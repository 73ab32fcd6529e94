#include "core/calendar/bs_calendar.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "core/calendar/bs_month_table.h"
#include "core/util/error.h"

namespace quellix {

namespace {

constexpr int kMonths = detail::kBsTableYears * 12;

// Day offsets of every month start from Baishakh 1 of the first year; the last entry is the
// day after the table ends.
struct MonthIndex {
  int64_t firstEpochDay = 0;
  std::array<int32_t, kMonths + 1> monthStart{};
};

const MonthIndex& monthIndex() {
  static const MonthIndex index = [] {
    MonthIndex built;
    built.firstEpochDay = civil::daysFromCivil(detail::kBsTableStartYearAd, detail::kBsTableStartMonthAd,
                                               detail::kBsTableStartDayAd);
    int32_t offset = 0;
    for (int i = 0; i < kMonths; ++i) {
      built.monthStart[static_cast<size_t>(i)] = offset;
      offset += detail::kBsMonthDays[i / 12][i % 12];
    }
    built.monthStart[kMonths] = offset;
    return built;
  }();
  return index;
}

std::string isoDay(int64_t year, int64_t month, int64_t day) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day));
  return buffer;
}

[[noreturn]] void throwUnknownBsDate(int year, int month, int day) {
  throw Error("The Bikram Sambat date " + isoDay(year, month, day) +
              " does not exist or lies outside the years " + std::to_string(kFirstBsYear) + " to " +
              std::to_string(kLastBsYear) + " BS.");
}

[[noreturn]] void throwOutsideTable(int64_t epochDay) {
  const std::string known =
      "only the years " + std::to_string(kFirstBsYear) + " to " + std::to_string(kLastBsYear) + " BS are known.";
  // Days so far out that the Gregorian arithmetic would overflow are not named.
  constexpr int64_t kNameableDays = int64_t{1} << 40;
  if (epochDay < -kNameableDays || epochDay > kNameableDays) {
    throw Error("The date cannot be shown in Bikram Sambat: " + known);
  }
  const civil::Date d = civil::civilFromDays(epochDay);
  throw Error("The date " + isoDay(d.year, d.month, d.day) + " cannot be shown in Bikram Sambat: " + known);
}

// DateTime::local of a wall time that the local rules skip (Kathmandu's clocks went from 00:00
// to 00:15 on 1 January 1986) can land on the day before; such a time moves forward past the gap
// so that the date stays the one asked for.
DateTime localOnDay(const civil::Date& d, int hour, int minute, int second, int millisecond, int microsecond) {
  const DateTime result = DateTime::local(static_cast<int>(d.year), static_cast<int>(d.month),
                                          static_cast<int>(d.day), hour, minute, second, millisecond, microsecond);
  if (result.day() == static_cast<int>(d.day)) return result;
  const int64_t gap = result.addDays(1).utcOffsetSeconds() - result.utcOffsetSeconds();
  if (gap > 0) {
    const DateTime moved = result.addSeconds(gap);
    if (moved.day() == static_cast<int>(d.day)) return moved;
  }
  return result;
}

int monthSlot(int year, int month) { return (year - detail::kBsTableFirstYear) * 12 + (month - 1); }

}  // namespace

bool isSupportedBsYear(int year) { return year >= kFirstBsYear && year <= kLastBsYear; }

bool isValidBsDate(int year, int month, int day) {
  if (!isSupportedBsYear(year) || month < 1 || month > 12 || day < 1) return false;
  return day <= detail::kBsMonthDays[year - detail::kBsTableFirstYear][month - 1];
}

int bsDaysInMonth(int year, int month) {
  if (!isSupportedBsYear(year) || month < 1 || month > 12) throwUnknownBsDate(year, month, 1);
  return detail::kBsMonthDays[year - detail::kBsTableFirstYear][month - 1];
}

int bsDaysInYear(int year) {
  if (!isSupportedBsYear(year)) throwUnknownBsDate(year, 1, 1);
  const MonthIndex& index = monthIndex();
  const int first = monthSlot(year, 1);
  return index.monthStart[static_cast<size_t>(first + 12)] - index.monthStart[static_cast<size_t>(first)];
}

int64_t epochDayFromBs(int year, int month, int day) {
  if (!isValidBsDate(year, month, day)) throwUnknownBsDate(year, month, day);
  const MonthIndex& index = monthIndex();
  return index.firstEpochDay + index.monthStart[static_cast<size_t>(monthSlot(year, month))] + (day - 1);
}

NepaliDateTime bsFromEpochDay(int64_t epochDay) {
  const MonthIndex& index = monthIndex();
  // Bounds first: the subtraction below would overflow for days near the ends of int64_t.
  if (epochDay < index.firstEpochDay || epochDay >= index.firstEpochDay + index.monthStart[kMonths]) {
    throwOutsideTable(epochDay);
  }
  const int64_t offset = epochDay - index.firstEpochDay;
  // The first month start after the day, minus one, is the day's month.
  const auto next = std::upper_bound(index.monthStart.begin(), index.monthStart.end(), static_cast<int32_t>(offset));
  const int slot = static_cast<int>(next - index.monthStart.begin()) - 1;
  NepaliDateTime result;
  result.year = detail::kBsTableFirstYear + slot / 12;
  result.month = slot % 12 + 1;
  result.day = static_cast<int>(offset - index.monthStart[static_cast<size_t>(slot)]) + 1;
  return result;
}

NepaliDateTime bsFromGregorian(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) {
    throw Error("The date " + isoDay(year, month, day) + " does not exist.");
  }
  const int64_t epochDay = civil::daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const civil::Date back = civil::civilFromDays(epochDay);
  if (back.month != static_cast<unsigned>(month)) {
    throw Error("The date " + isoDay(year, month, day) + " does not exist.");
  }
  return bsFromEpochDay(epochDay);
}

civil::Date gregorianFromBs(int year, int month, int day) {
  return civil::civilFromDays(epochDayFromBs(year, month, day));
}

NepaliDateTime toNepaliDateTime(const DateTime& dateTime) {
  // One zone look-up gives the wall clock; the calendar day then comes from plain arithmetic.
  const DateTime local = dateTime.toLocal();
  const int64_t wall = local.microsecondsSinceEpoch() + local.utcOffsetSeconds() * DateTime::kMicrosPerSecond;
  const int64_t epochDay = civil::floorDiv(wall, DateTime::kMicrosPerDay);
  const int64_t micros = civil::floorMod(wall, DateTime::kMicrosPerDay);
  NepaliDateTime result = bsFromEpochDay(epochDay);
  const int64_t seconds = micros / DateTime::kMicrosPerSecond;
  const int64_t fraction = micros % DateTime::kMicrosPerSecond;
  result.hour = static_cast<int>(seconds / 3600);
  result.minute = static_cast<int>(seconds / 60 % 60);
  result.second = static_cast<int>(seconds % 60);
  result.millisecond = static_cast<int>(fraction / 1000);
  result.microsecond = static_cast<int>(fraction % 1000);
  return result;
}

NepaliDateTime safeToNepaliDateTime(const DateTime& dateTime) { return toNepaliDateTime(dateTime); }

NepaliDateTime nepaliDateTimeNow(const Clock& clock) { return safeToNepaliDateTime(clock.now()); }

DateTime dateTimeFromBs(int year, int month, int day, int hour, int minute, int second, int millisecond,
                        int microsecond) {
  return localOnDay(gregorianFromBs(year, month, day), hour, minute, second, millisecond, microsecond);
}

BsYearMonth BsYearMonth::addMonths(int months) const {
  const int64_t total = static_cast<int64_t>(year) * 12 + (month - 1) + months;
  return BsYearMonth{static_cast<int>(civil::floorDiv(total, 12)), static_cast<int>(civil::floorMod(total, 12)) + 1};
}

DateTime startOfBsMonth(int year, int month) { return dateTimeFromBs(year, month, 1); }

DateTime lastDayOfBsMonth(int year, int month) { return dateTimeFromBs(year, month, bsDaysInMonth(year, month)); }

}  // namespace quellix
