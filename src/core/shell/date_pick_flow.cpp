#include "core/shell/date_pick_flow.h"

#include "core/model/organization.h"

namespace quellix {

PickerCalendar DatePickFlow::calendarFor(const std::optional<Organization>* organization) {
  if (organization && organization->has_value() && (*organization)->dateType == DateType::BS) {
    return PickerCalendar::bikramSambat;
  }
  return PickerCalendar::gregorian;
}

std::optional<DateTime> DatePickFlow::pickDay(const DayPicker& picker, PickerCalendar calendar, const DateTime& first,
                                              const DateTime& initial, const DateTime& last) {
  const auto chosen = picker({calendar, dayNumber(first), dayNumber(initial), dayNumber(last), kSelectDate});
  if (!chosen) return std::nullopt;
  return dateOfDay(*chosen);
}

std::optional<DatePickFlow::Range> DatePickFlow::pickRange(const DayPicker& picker, PickerCalendar calendar,
                                                           const DateTime& first,
                                                           const std::optional<DateTime>& initialStart,
                                                           const std::optional<DateTime>& initialEnd,
                                                           const DateTime& last, const Clock& clock) {
  const auto ask = [&](const DayPickRequest& request) -> std::optional<int64_t> {
    try {
      return picker(request);
    } catch (...) {
      // A failing dialog must not leave a half-chosen period behind: it counts as a cancel.
      return std::nullopt;
    }
  };
  const int64_t startProposal = dayNumber(initialStart.value_or(clock.now()));
  const auto start = ask({calendar, dayNumber(first), startProposal, dayNumber(last), kSelectStart});
  if (!start) return std::nullopt;

  int64_t endProposal = initialEnd ? dayNumber(*initialEnd) : *start + kDefaultRangeDays;
  if (endProposal < *start) endProposal = *start + kDefaultRangeDays;
  const auto end = ask({calendar, *start, endProposal, dayNumber(last), kSelectEnd});
  if (!end) return std::nullopt;
  return Range{dateOfDay(*start), dateOfDay(*end)};
}

int64_t DatePickFlow::dayNumber(const DateTime& dateTime) {
  const DateTime local = dateTime.toLocal();
  return civil::daysFromCivil(local.year(), static_cast<unsigned>(local.month()), static_cast<unsigned>(local.day()));
}

DateTime DatePickFlow::dateOfDay(int64_t day) {
  const civil::Date date = civil::civilFromDays(day);
  return DateTime::local(static_cast<int>(date.year), static_cast<int>(date.month), static_cast<int>(date.day));
}

}  // namespace quellix
