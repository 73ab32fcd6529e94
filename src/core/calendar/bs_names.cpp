#include "core/calendar/bs_names.h"

#include <array>

namespace quellix {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"Baishakh", "Jestha", "Ashadh",  "Shrawan",
                                                          "Bhadra",   "Ashwin", "Kartik",  "Mangsir",
                                                          "Poush",    "Magh",   "Falgun",  "Chaitra"};
// Ashadh is commonly called Asar and Ashwin Asoj; their abbreviations follow those names.
constexpr std::array<std::string_view, 12> kMonthAbbreviations = {"Bai", "Jes", "Asa", "Shr", "Bha", "Asw",
                                                                  "Kar", "Man", "Pou", "Mag", "Fal", "Cha"};
constexpr std::array<std::string_view, 7> kWeekdayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                           "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 7> kWeekdayAbbreviations = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

template <size_t N>
std::string_view pick(const std::array<std::string_view, N>& names, int oneBased) {
  if (oneBased < 1 || oneBased > static_cast<int>(N)) return {};
  return names[static_cast<size_t>(oneBased - 1)];
}

}  // namespace

std::string_view bsMonthName(int month) { return pick(kMonthNames, month); }
std::string_view bsMonthAbbreviation(int month) { return pick(kMonthAbbreviations, month); }
std::string_view weekdayName(int weekday) { return pick(kWeekdayNames, weekday); }
std::string_view weekdayAbbreviation(int weekday) { return pick(kWeekdayAbbreviations, weekday); }

}  // namespace quellix
