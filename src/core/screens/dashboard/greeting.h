#pragma once

#include <string>
#include <string_view>

#include "core/model/enums.h"

namespace quellix {

class AppLocalizations;

// The part of the day the dashboard's greeting follows: hours 0–11, 12–16 and 17–23.
enum class DayPart { morning, afternoon, evening };

DayPart dayPartOfHour(int hour);

// The catalogue's greeting for the part of the day.
std::string_view greetingText(DayPart part, const AppLocalizations& l10n);
// The line under the greeting, the same in every language.
std::string_view greetingSubtitle(DayPart part);

// The greeting card drops its subtitle and picture, and shrinks, below this inner width.
inline constexpr int kGreetingCompactWidth = 600;
inline bool isCompactGreeting(int innerWidth) { return innerWidth < kGreetingCompactWidth; }

// The date line's pattern and the calendar chip ("AD" or "BS").
inline constexpr std::string_view kGreetingDatePattern = "EEEE, MMMM d, y";
std::string_view calendarChipText(DateType type);
// A tap on the greeting switches the organisation to the other calendar.
DateType otherCalendar(DateType type);

}  // namespace quellix
