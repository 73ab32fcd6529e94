#include "core/shell/date_picker_state.h"

#include <algorithm>
#include <array>

#include "core/calendar/bs_calendar.h"
#include "core/calendar/bs_names.h"
#include "core/util/date_time.h"

namespace quellix {
namespace {

constexpr std::array<const char*, 12> kGregorianMonths = {"January", "February", "March",     "April",
                                                          "May",     "June",     "July",      "August",
                                                          "September", "October", "November", "December"};

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int gregorianDaysIn(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<size_t>(month - 1)];
}

}  // namespace

DatePickerState::DatePickerState(const DayPickRequest& request, int64_t today)
    : calendar_(request.calendar), firstDay_(request.firstDay), lastDay_(request.lastDay), today_(today) {
  if (calendar_ == PickerCalendar::bikramSambat) {
    // The BS table ends somewhere; a range reaching beyond it is cut to what can be drawn.
    firstDay_ = std::max(firstDay_, epochDayFromBs(kFirstBsYear, 1, 1));
    lastDay_ = std::min(lastDay_, epochDayFromBs(kLastBsYear, 12, bsDaysInMonth(kLastBsYear, 12)));
  }
  lastDay_ = std::max(lastDay_, firstDay_);
  selected_ = std::clamp(request.initialDay, firstDay_, lastDay_);
  shown_ = yearMonthOf(selected_);
}

int DatePickerState::column(int64_t dayNumber) {
  // 1970-01-01 was a Thursday.
  return static_cast<int>(civil::floorMod(dayNumber + 4, 7));
}

DatePickerState::YearMonth DatePickerState::yearMonthOf(int64_t dayNumber) const {
  if (calendar_ == PickerCalendar::bikramSambat) {
    const NepaliDateTime bs = bsFromEpochDay(dayNumber);
    return {bs.year, bs.month};
  }
  const civil::Date date = civil::civilFromDays(dayNumber);
  return {static_cast<int>(date.year), static_cast<int>(date.month)};
}

int64_t DatePickerState::firstDayOf(YearMonth month) const {
  if (calendar_ == PickerCalendar::bikramSambat) return epochDayFromBs(month.year, month.month, 1);
  return civil::daysFromCivil(month.year, static_cast<unsigned>(month.month), 1);
}

int DatePickerState::daysIn(YearMonth month) const {
  if (calendar_ == PickerCalendar::bikramSambat) return bsDaysInMonth(month.year, month.month);
  return gregorianDaysIn(month.year, month.month);
}

DatePickerState::YearMonth DatePickerState::step(YearMonth month, int delta) const {
  const int index = month.year * 12 + (month.month - 1) + delta;
  return {static_cast<int>(civil::floorDiv(index, 12)), static_cast<int>(civil::floorMod(index, 12)) + 1};
}

DatePickerState::Month DatePickerState::shownMonth() const {
  Month result;
  result.year = shown_.year;
  result.month = shown_.month;
  const int64_t first = firstDayOf(shown_);
  result.leadingBlanks = column(first);
  const int count = daysIn(shown_);
  result.days.reserve(static_cast<size_t>(count));
  for (int day = 1; day <= count; ++day) {
    const int64_t number = first + day - 1;
    result.days.push_back(
        {day, number, number >= firstDay_ && number <= lastDay_, number == today_, number == selected_});
  }
  const std::string name = calendar_ == PickerCalendar::bikramSambat
                               ? std::string(bsMonthName(shown_.month))
                               : std::string(kGregorianMonths[static_cast<size_t>(shown_.month - 1)]);
  result.title = name + " " + std::to_string(shown_.year);
  return result;
}

bool DatePickerState::canShowPrevious() const { return firstDayOf(shown_) > firstDay_; }

bool DatePickerState::canShowNext() const { return firstDayOf(shown_) + daysIn(shown_) - 1 < lastDay_; }

void DatePickerState::showPrevious() {
  if (canShowPrevious()) shown_ = step(shown_, -1);
}

void DatePickerState::showNext() {
  if (canShowNext()) shown_ = step(shown_, 1);
}

bool DatePickerState::select(int64_t dayNumber) {
  if (dayNumber < firstDay_ || dayNumber > lastDay_) return false;
  selected_ = dayNumber;
  shown_ = yearMonthOf(dayNumber);
  return true;
}

std::string DatePickerState::selectedText() const {
  // Column 0 is Sunday; the names count Monday as 1 and Sunday as 7.
  const int col = column(selected_);
  const std::string weekday(weekdayAbbreviation(col == 0 ? 7 : col));
  if (calendar_ == PickerCalendar::bikramSambat) {
    const NepaliDateTime bs = bsFromEpochDay(selected_);
    return weekday + ", " + std::string(bsMonthName(bs.month)) + " " + std::to_string(bs.day);
  }
  const civil::Date date = civil::civilFromDays(selected_);
  return weekday + ", " + std::string(kGregorianMonths[date.month - 1]).substr(0, 3) + " " +
         std::to_string(date.day);
}

}  // namespace quellix
