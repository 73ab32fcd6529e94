/*
 * Picks the greeting's wording from the part of the day, and names and swaps the two calendars.
 * The hour is turned into a `DayPart` first, and both texts are chosen from that value.
 */
#include "core/screens/dashboard/greeting.h"

#include "core/l10n/app_localizations.h"

namespace quellix {

DayPart dayPartOfHour(int hour) {
  // The tests run upwards, so 12 falls through to afternoon and 17 to evening.
  if (hour < 12) return DayPart::morning;
  if (hour < 17) return DayPart::afternoon;
  return DayPart::evening;
}

std::string_view greetingText(DayPart part, const AppLocalizations& l10n) {
  switch (part) {
    case DayPart::morning:
      return l10n.goodMorning();
    case DayPart::afternoon:
      return l10n.goodAfternoon();
    case DayPart::evening:
      // Evening leaves the switch for the final return, which gives every path a value.
      break;
  }
  return l10n.goodEvening();
}

std::string_view greetingSubtitle(DayPart part) {
  switch (part) {
    case DayPart::morning:
      return "Start your productive day";
    case DayPart::afternoon:
      return "Keep up the great work";
    case DayPart::evening:
      break;
  }
  return "Time to wrap up today";
}

std::string_view calendarChipText(DateType type) { return type == DateType::BS ? "BS" : "AD"; }

DateType otherCalendar(DateType type) { return type == DateType::BS ? DateType::AD : DateType::BS; }

}  // namespace quellix
