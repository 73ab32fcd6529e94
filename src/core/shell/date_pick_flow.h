#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/util/clock.h"
#include "core/util/date_time.h"

namespace quellix {

struct Organization;

// Which calendar the user picks dates in.
enum class PickerCalendar { gregorian, bikramSambat };

// One showing of the calendar dialog. Days are Gregorian day numbers (days since 1970-01-01) of
// local calendar days, whatever calendar the dialog draws them in.
struct DayPickRequest {
  PickerCalendar calendar = PickerCalendar::gregorian;
  int64_t firstDay = 0;
  int64_t initialDay = 0;
  int64_t lastDay = 0;
  std::string helpText;
};

// Shows the dialog and answers the chosen day, or nothing when the user cancelled (or the screen
// that asked is gone). It may throw; the range flow treats that as a cancel.
using DayPicker = std::function<std::optional<int64_t>(const DayPickRequest&)>;

// The steps of asking for one date or a date range: the calendar follows the organisation, and
// every answer is a Gregorian local date-time at midnight, so callers never handle BS dates.
class DatePickFlow {
 public:
  static constexpr const char* kSelectDate = "SELECT DATE";
  static constexpr const char* kSelectStart = "SELECT START";
  static constexpr const char* kSelectEnd = "SELECT END";
  static constexpr int kDefaultRangeDays = 7;

  // BS for an organisation that keeps BS dates; Gregorian otherwise, also with no organisation.
  static PickerCalendar calendarFor(const std::optional<Organization>* organization);

  // One day between `first` and `last` inclusive, starting at `initial`. Errors of the picker
  // reach the caller.
  static std::optional<DateTime> pickDay(const DayPicker& picker, PickerCalendar calendar, const DateTime& first,
                                         const DateTime& initial, const DateTime& last);

  struct Range {
    DateTime start;
    DateTime end;
  };
  // A start day, then an end day no earlier than it. With no initial start the first dialog opens
  // today; the second opens at the initial end, or a week after the chosen start when there is
  // none or it lies before the start. A cancel or an error of either dialog answers nothing.
  static std::optional<Range> pickRange(const DayPicker& picker, PickerCalendar calendar, const DateTime& first,
                                        const std::optional<DateTime>& initialStart,
                                        const std::optional<DateTime>& initialEnd, const DateTime& last,
                                        const Clock& clock);

  // The Gregorian day number of a date-time's local calendar day, and midnight local of a day.
  static int64_t dayNumber(const DateTime& dateTime);
  static DateTime dateOfDay(int64_t day);
};

}  // namespace quellix
