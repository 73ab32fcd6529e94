#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/shell/date_pick_flow.h"

namespace quellix {

// What the calendar dialog shows: one month of the chosen calendar as a grid of weeks starting on
// Sunday, which days may be chosen, today and the chosen day, and stepping between months.
// Days are Gregorian day numbers (days since 1970-01-01) in both calendars; the BS grid lays out
// the BS month the day falls in.
class DatePickerState {
 public:
  struct Cell {
    int day = 0;  // the day of the month in the shown calendar
    int64_t dayNumber = 0;
    bool selectable = false;
    bool isToday = false;
    bool isSelected = false;
  };
  struct Month {
    int year = 0;
    int month = 0;
    int leadingBlanks = 0;  // empty cells before day 1 (0 when the month begins on a Sunday)
    std::vector<Cell> days;
    std::string title;  // "Baishakh 2081", "April 2024"
  };

  // The range is kept within the days the calendar can show (the BS table's years), and the
  // initial day within the range.
  DatePickerState(const DayPickRequest& request, int64_t today);

  PickerCalendar calendar() const { return calendar_; }
  int64_t firstDay() const { return firstDay_; }
  int64_t lastDay() const { return lastDay_; }
  int64_t selectedDay() const { return selected_; }
  // The header's date, "Sun, Baishakh 1" or "Sun, Apr 14".
  std::string selectedText() const;

  Month shownMonth() const;
  bool canShowPrevious() const;
  bool canShowNext() const;
  void showPrevious();
  void showNext();

  // Chooses a day; a day outside the range is refused. The shown month follows the choice.
  bool select(int64_t dayNumber);

  // The weekday column of a day: 0 = Sunday ... 6 = Saturday.
  static int column(int64_t dayNumber);

 private:
  struct YearMonth {
    int year = 0;
    int month = 0;
  };
  YearMonth yearMonthOf(int64_t dayNumber) const;
  int64_t firstDayOf(YearMonth month) const;
  int daysIn(YearMonth month) const;
  YearMonth step(YearMonth month, int delta) const;

  PickerCalendar calendar_;
  int64_t firstDay_;
  int64_t lastDay_;
  int64_t today_;
  int64_t selected_;
  YearMonth shown_;
};

}  // namespace quellix
