#pragma once

#include <compare>

#include "core/util/date_time.h"

namespace quellix {

// A Bikram Sambat calendar date with the wall-clock time of the Gregorian value it came from.
// Months run from 1 (Baishakh) to 12 (Chaitra).
struct NepaliDateTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int microsecond = 0;

  // 1 = Monday ... 7 = Sunday, as DateTime counts. Throws quellix::Error outside the table.
  int weekday() const;
  // The local Gregorian date-time of the same day and time. Throws quellix::Error for a date
  // the calendar does not have.
  DateTime toDateTime() const;
  // The same time of day at day 1 of this month.
  NepaliDateTime startOfMonth() const;
  // `months` months later (earlier when negative); the day is kept, or the month's last
  // day when the target month is shorter.
  NepaliDateTime addMonths(int months) const;

  constexpr bool operator==(const NepaliDateTime&) const = default;
  constexpr std::strong_ordering operator<=>(const NepaliDateTime&) const = default;
};

}  // namespace quellix
