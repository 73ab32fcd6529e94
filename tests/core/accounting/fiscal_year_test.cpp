#include <gtest/gtest.h>

#include "core/accounting/fiscal_year_utils.h"
#include "core/util/error.h"

namespace quellix::testing {
namespace {

TEST(FiscalYearTest, StartAndEndOfTheYearHoldingADate) {
  struct Case {
    int month, day;        // the organisation's start
    DateTime date;         // the date asked about
    DateTime start, end;   // the fiscal year that holds it
  };
  const Case cases[] = {
      {1, 1, DateTime::local(2026, 1, 1), DateTime::local(2026, 1, 1), DateTime::local(2026, 12, 31, 23, 59, 59, 999)},
      {1, 1, DateTime::local(2026, 12, 31, 23, 59), DateTime::local(2026, 1, 1),
       DateTime::local(2026, 12, 31, 23, 59, 59, 999)},
      {7, 16, DateTime::local(2026, 7, 15, 18), DateTime::local(2025, 7, 16), DateTime::local(2026, 7, 15, 23, 59, 59, 999)},
      {7, 16, DateTime::local(2026, 7, 16), DateTime::local(2026, 7, 16), DateTime::local(2027, 7, 15, 23, 59, 59, 999)},
      {7, 16, DateTime::local(2026, 7, 3), DateTime::local(2025, 7, 16), DateTime::local(2026, 7, 15, 23, 59, 59, 999)},
      {7, 16, DateTime::local(2026, 3, 1), DateTime::local(2025, 7, 16), DateTime::local(2026, 7, 15, 23, 59, 59, 999)},
      // A year that starts on 1 March ends on the last day of February, 29th in a leap year.
      {3, 1, DateTime::local(2024, 2, 10), DateTime::local(2023, 3, 1), DateTime::local(2024, 2, 29, 23, 59, 59, 999)},
      // A start day the month lacks rolls into the next month, so 28 February stays the last day
      // of a year that starts on 29 or 30 February.
      {2, 29, DateTime::local(2025, 6, 1), DateTime::local(2025, 3, 1), DateTime::local(2026, 2, 28, 23, 59, 59, 999)},
      {2, 29, DateTime::local(2024, 2, 28), DateTime::local(2023, 3, 1), DateTime::local(2024, 2, 28, 23, 59, 59, 999)},
      {2, 29, DateTime::local(2024, 2, 29), DateTime::local(2024, 2, 29), DateTime::local(2025, 2, 28, 23, 59, 59, 999)},
      {2, 30, DateTime::local(2025, 3, 2), DateTime::local(2025, 3, 2), DateTime::local(2026, 3, 1, 23, 59, 59, 999)},
      // 1 March 2025 comes before that year's start on the 2nd: it ends the year begun in 2024.
      {2, 30, DateTime::local(2025, 3, 1), DateTime::local(2024, 3, 1), DateTime::local(2025, 3, 1, 23, 59, 59, 999)},
      {4, 31, DateTime::local(2026, 4, 30), DateTime::local(2025, 5, 1), DateTime::local(2026, 4, 30, 23, 59, 59, 999)},
      {4, 31, DateTime::local(2026, 5, 1), DateTime::local(2026, 5, 1), DateTime::local(2027, 4, 30, 23, 59, 59, 999)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.month << "/" << c.day << " at " << c.date.toIso8601());
    Organization organization;
    organization.fiscalYearStartMonth = c.month;
    organization.fiscalYearStartDay = c.day;
    EXPECT_EQ(FiscalYearUtils::getFiscalYearStart(c.date, organization).toIso8601(), c.start.toIso8601());
    EXPECT_EQ(FiscalYearUtils::getFiscalYearEnd(c.date, organization).toIso8601(), c.end.toIso8601());
  }
}

TEST(FiscalYearTest, AStartDayTheMonthNeverHasIsRefused) {
  struct Case {
    int month, day;
    bool accepted;
  };
  const Case cases[] = {{1, 1, true},   {7, 16, true},  {2, 29, true},  {12, 31, true}, {2, 30, false},
                        {2, 31, false}, {4, 31, false}, {6, 31, false}, {9, 31, false}, {11, 31, false},
                        {0, 1, false},  {13, 1, false}, {5, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.month << "/" << c.day);
    if (c.accepted) {
      EXPECT_NO_THROW(FiscalYearUtils::checkFiscalYearStart(c.month, c.day));
    } else {
      EXPECT_THROW(FiscalYearUtils::checkFiscalYearStart(c.month, c.day), Error);
    }
  }
  try {
    FiscalYearUtils::checkFiscalYearStart(2, 30);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The fiscal year cannot start on 30 February: February has 29 days.");
  }
}

}  // namespace
}  // namespace quellix::testing
