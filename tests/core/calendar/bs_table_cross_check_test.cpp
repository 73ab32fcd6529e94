#include <gtest/gtest.h>

#include <cstdint>

#include "bikram_sambat_month_table.h"
#include "core/calendar/bs_calendar.h"

namespace quellix {
namespace {

// The one year whose month split is disputed between sources; its length agrees, so only days
// inside it differ. The table keeps its own split (see bs_month_table.cpp).
constexpr int kDisputedSplitYear = 2062;

// Walks every day of the second source's years, counting from its own first day, 13 April 1913,
// and converts each one: every day must land on the same BS date.
TEST(BsTableCrossCheckTest, EveryDayAgreesWithAnIndependentTable) {
  const auto& source = testdata::kBikramSambatMonthDays;
  ASSERT_EQ(source.begin()->first, kFirstBsYear);
  int64_t epochDay = civil::daysFromCivil(1913, 4, 13);
  for (const auto& [year, months] : source) {
    int total = 0;
    for (int month = 1; month <= 12; ++month) {
      const int length = months[static_cast<size_t>(month - 1)];
      total += length;
      if (year == kDisputedSplitYear) {
        epochDay += length;
        continue;
      }
      ASSERT_EQ(bsDaysInMonth(year, month), length) << year << "/" << month;
      for (int day = 1; day <= length; ++day, ++epochDay) {
        ASSERT_EQ(bsFromEpochDay(epochDay), (NepaliDateTime{year, month, day})) << epochDay;
      }
    }
    EXPECT_EQ(bsDaysInYear(year), total) << year;
  }
  EXPECT_EQ(epochDay, epochDayFromBs(2091, 1, 1));
}

TEST(BsTableCrossCheckTest, MonthLengthsAreWithinTheCalendarsBounds) {
  for (int year = kFirstBsYear; year <= kLastBsYear; ++year) {
    EXPECT_TRUE(bsDaysInYear(year) == 365 || bsDaysInYear(year) == 366) << year;
    // The year begins when the sun enters Aries, between 12 and 15 April.
    const civil::Date newYear = gregorianFromBs(year, 1, 1);
    EXPECT_EQ(newYear.month, 4u) << year;
    EXPECT_TRUE(newYear.day >= 12 && newYear.day <= 15) << year;
    for (int month = 1; month <= 12; ++month) {
      EXPECT_GE(bsDaysInMonth(year, month), 29) << year << "/" << month;
      EXPECT_LE(bsDaysInMonth(year, month), 32) << year << "/" << month;
    }
  }
}

}  // namespace
}  // namespace quellix
