#pragma once

#include <cstdint>

namespace quellix::detail {

inline constexpr int kBsTableFirstYear = 1970;
inline constexpr int kBsTableYears = 131;  // 1970 to 2100 BS

// Days in each month of each BS year, Baishakh first.
extern const uint8_t kBsMonthDays[kBsTableYears][12];

// Baishakh 1 of the table's first year (1970 BS) fell on 13 April 1913.
inline constexpr int kBsTableStartYearAd = 1913;
inline constexpr int kBsTableStartMonthAd = 4;
inline constexpr int kBsTableStartDayAd = 13;

}  // namespace quellix::detail
