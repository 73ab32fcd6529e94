#pragma once

#include <string_view>

namespace quellix {

// English names of the BS months, 1 = Baishakh ... 12 = Chaitra. Out-of-range numbers give "".
std::string_view bsMonthName(int month);
// Three letters each, chosen so that no two months share one (Ashadh and Ashwin both begin "Ash").
std::string_view bsMonthAbbreviation(int month);

// English weekday names, 1 = Monday ... 7 = Sunday as DateTime counts.
std::string_view weekdayName(int weekday);
std::string_view weekdayAbbreviation(int weekday);

}  // namespace quellix
