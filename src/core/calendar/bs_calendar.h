#pragma once

#include <cstdint>

#include "core/calendar/nepali_date_time.h"
#include "core/util/clock.h"
#include "core/util/date_time.h"

namespace quellix {

// Bikram Sambat <-> Gregorian conversion. It works on calendar days, never on instants, so the
// result does not depend on what the local time rules know about Nepal's 1986 change of offset.
// Every function throws quellix::Error for a year outside the table or a date that does not exist.

inline constexpr int kFirstBsYear = 1970;
inline constexpr int kLastBsYear = 2100;

bool isSupportedBsYear(int year);
bool isValidBsDate(int year, int month, int day);
int bsDaysInMonth(int year, int month);
int bsDaysInYear(int year);

// The Gregorian day (days since 1970-01-01) of a BS date, and back.
int64_t epochDayFromBs(int year, int month, int day);
NepaliDateTime bsFromEpochDay(int64_t epochDay);

// The BS date of a Gregorian calendar date.
NepaliDateTime bsFromGregorian(int year, int month, int day);
civil::Date gregorianFromBs(int year, int month, int day);

// The BS date-time of a date-time's local calendar day and wall-clock time (a UTC value is
// first taken to local time).
NepaliDateTime toNepaliDateTime(const DateTime& dateTime);
// The conversion every caller uses. The conversion above already gives the right day under any
// local time rules, so no 1986 correction is applied here.
NepaliDateTime safeToNepaliDateTime(const DateTime& dateTime);
NepaliDateTime nepaliDateTimeNow(const Clock& clock);

// The local date-time of a BS date at the given time of day.
DateTime dateTimeFromBs(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0, int microsecond = 0);

// A BS month, for stepping across year boundaries (month 1 minus one is month 12 of the
// previous year).
struct BsYearMonth {
  int year = 2000;
  int month = 1;

  BsYearMonth addMonths(int months) const;
  constexpr bool operator==(const BsYearMonth&) const = default;
};

// 00:00 local of day 1 of a BS month, and 00:00 local of its last day.
DateTime startOfBsMonth(int year, int month);
DateTime lastDayOfBsMonth(int year, int month);

}  // namespace quellix
