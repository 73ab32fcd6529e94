#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellix {

// Calendar fields of a spreadsheet date. Day 60 of the 1900 system is 1900-02-29, a day that
// never was: spreadsheets count it to stay compatible with an old mistake, so it is kept here.
struct ExcelDateTime {
  int year = 1900;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The date of a serial day number (fraction = time of day, rounded to the second). In the
// 1900 system day 1 is 1900-01-01 and day 0 the time-only "1900-01-00"; in the 1904 system day
// 0 is 1904-01-01. None for negative serials and dates after 9999-12-31.
std::optional<ExcelDateTime> excelSerialToDateTime(double serial, bool date1904);

// The serial day number of an ISO-8601 date, "2024-03-15" or "2024-03-15T10:30:00" (seconds
// may have a fraction). None when the text is no such date or lies before the system's start.
std::optional<double> excelSerialFromIsoText(std::string_view text, bool date1904);

// A cell with a date format as text: "2024-03-15", or "2024-03-15 10:30:00" when it has a time
// of day. None where `excelSerialToDateTime` has none.
std::optional<std::string> excelDateText(double serial, bool date1904);

// A cell with a time format (hours, minutes or seconds but no day, month or year) as text:
// its time of day, "10:30:00". None where `excelSerialToDateTime` has none.
std::optional<std::string> excelTimeText(double serial, bool date1904);

}  // namespace quellix
