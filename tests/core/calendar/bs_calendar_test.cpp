#include "core/calendar/bs_calendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "core/util/error.h"

namespace quellix {
namespace {

struct Ymd {
  int year, month, day;
};

NepaliDateTime bsDate(int year, int month, int day) { return NepaliDateTime{year, month, day}; }

// Runs a block under other local time rules and puts the process's rules back afterwards.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST(BsCalendarTest, KnownDaysConvertBothWays) {
  struct Case {
    Ymd ad, bs;
  };
  const Case cases[] = {
      {{1913, 4, 13}, {1970, 1, 1}},   // first day of the table
      {{1943, 4, 14}, {2000, 1, 1}},   // the second package's own epoch
      {{2000, 1, 1}, {2056, 9, 17}},   //
      {{2023, 4, 14}, {2080, 1, 1}},   //
      {{2024, 4, 12}, {2080, 12, 30}}, // 2080 Chaitra has 30 days
      {{2024, 4, 13}, {2081, 1, 1}},   //
      {{2025, 4, 14}, {2082, 1, 1}},   //
      {{2025, 7, 16}, {2082, 3, 32}},  // the published 2082 calendar: Ashadh has 32 days
      {{2025, 7, 17}, {2082, 4, 1}},   //
      {{2026, 10, 17}, {2083, 6, 31}}, // the published 2083 calendar: Ashwin has 31 days
      {{2026, 11, 16}, {2083, 7, 30}}, //
      {{2026, 11, 17}, {2083, 8, 1}},  // Mangsir has 29 days
      {{2026, 12, 14}, {2083, 8, 28}}, //
      {{2026, 12, 15}, {2083, 8, 29}}, //
      {{2026, 12, 16}, {2083, 9, 1}},  //
      {{2027, 1, 15}, {2083, 10, 1}},  // Magh has 29 days
      {{2027, 2, 13}, {2083, 11, 1}},  //
  };
  for (const Case& c : cases) {
    const NepaliDateTime bs = bsFromGregorian(c.ad.year, c.ad.month, c.ad.day);
    EXPECT_EQ(bs, bsDate(c.bs.year, c.bs.month, c.bs.day)) << c.ad.year << "-" << c.ad.month << "-" << c.ad.day;
    const civil::Date ad = gregorianFromBs(c.bs.year, c.bs.month, c.bs.day);
    EXPECT_EQ(ad.year, c.ad.year);
    EXPECT_EQ(ad.month, static_cast<unsigned>(c.ad.month));
    EXPECT_EQ(ad.day, static_cast<unsigned>(c.ad.day));
  }
}

TEST(BsCalendarTest, EveryMonthStartRoundTripsThroughLocalDateTimes) {
  for (int year = 2000; year <= 2090; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const DateTime start = startOfBsMonth(year, month);
      EXPECT_EQ(start.hour() * 60 + start.minute(), 0);
      const NepaliDateTime back = safeToNepaliDateTime(start);
      EXPECT_EQ(back.year, year);
      EXPECT_EQ(back.month, month);
      EXPECT_EQ(back.day, 1) << year << "/" << month;
      // The last day of the month is the day before the next month starts.
      const BsYearMonth next = BsYearMonth{year, month}.addMonths(1);
      if (isSupportedBsYear(next.year)) {
        const NepaliDateTime last = safeToNepaliDateTime(lastDayOfBsMonth(year, month));
        EXPECT_EQ(last, bsDate(year, month, bsDaysInMonth(year, month)));
        EXPECT_EQ(epochDayFromBs(year, month, last.day) + 1, epochDayFromBs(next.year, next.month, 1));
      }
    }
  }
}

TEST(BsCalendarTest, DaysFollowEachOtherOverTheWholeTable) {
  int64_t day = epochDayFromBs(kFirstBsYear, 1, 1);
  NepaliDateTime previous = bsFromEpochDay(day);
  EXPECT_EQ(previous, bsDate(kFirstBsYear, 1, 1));
  const int64_t last = epochDayFromBs(kLastBsYear, 12, bsDaysInMonth(kLastBsYear, 12));
  for (++day; day <= last; ++day) {
    const NepaliDateTime current = bsFromEpochDay(day);
    if (current.day != 1) {
      EXPECT_EQ(current, bsDate(previous.year, previous.month, previous.day + 1));
    } else {
      EXPECT_EQ(previous.day, bsDaysInMonth(previous.year, previous.month));
      const BsYearMonth next = BsYearMonth{previous.year, previous.month}.addMonths(1);
      EXPECT_EQ(current, bsDate(next.year, next.month, 1));
    }
    EXPECT_EQ(epochDayFromBs(current.year, current.month, current.day), day);
    previous = current;
  }
  EXPECT_EQ(previous, bsDate(kLastBsYear, 12, bsDaysInMonth(kLastBsYear, 12)));
}

TEST(BsCalendarTest, DatesOutsideTheTableOrCalendarFail) {
  EXPECT_THROW(bsFromGregorian(1913, 4, 12), Error);
  const civil::Date end = gregorianFromBs(kLastBsYear, 12, bsDaysInMonth(kLastBsYear, 12));
  EXPECT_NO_THROW(bsFromGregorian(static_cast<int>(end.year), static_cast<int>(end.month), static_cast<int>(end.day)));
  EXPECT_THROW(bsFromEpochDay(civil::daysFromCivil(end.year, end.month, end.day) + 1), Error);
  EXPECT_THROW(bsFromGregorian(2023, 2, 29), Error);
  EXPECT_THROW(bsFromGregorian(2023, 13, 1), Error);
  EXPECT_THROW(gregorianFromBs(2081, 1, 32), Error);
  EXPECT_THROW(gregorianFromBs(2081, 13, 1), Error);
  EXPECT_THROW(gregorianFromBs(1969, 12, 1), Error);
  EXPECT_THROW(bsDaysInMonth(2101, 1), Error);
  EXPECT_THROW(safeToNepaliDateTime(DateTime::local(1900, 1, 1)), Error);
  EXPECT_FALSE(isValidBsDate(2081, 2, 33));
  EXPECT_TRUE(isValidBsDate(2081, 2, 32));
  const auto expectRefusal = [](const auto& call, const char* message) {
    try {
      call();
      ADD_FAILURE() << "accepted: " << message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), message);
    }
  };
  expectRefusal([] { gregorianFromBs(2081, 1, 32); },
                "The Bikram Sambat date 2081-01-32 does not exist or lies outside the years 1970 to 2100 BS.");
  // 2083 as published: Ashwin has 31 days, Mangsir and Magh 29.
  EXPECT_TRUE(isValidBsDate(2083, 6, 31));
  EXPECT_FALSE(isValidBsDate(2083, 8, 30));
  EXPECT_FALSE(isValidBsDate(2083, 10, 30));
  expectRefusal([] { dateTimeFromBs(2083, 8, 30); },
                "The Bikram Sambat date 2083-08-30 does not exist or lies outside the years 1970 to 2100 BS.");
  // Days far outside the table are refused before any arithmetic on them.
  for (const int64_t day : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max() / 2}) {
    EXPECT_THROW(bsFromEpochDay(day), Error) << day;
  }
}

TEST(BsCalendarTest, KeepsTheWallClockTime) {
  const NepaliDateTime bs = safeToNepaliDateTime(DateTime::local(2024, 4, 13, 10, 30, 15, 250, 7));
  EXPECT_EQ(bs, (NepaliDateTime{2081, 1, 1, 10, 30, 15, 250, 7}));
  EXPECT_EQ(bs.weekday(), 6);  // a Saturday
  EXPECT_EQ(bs.toDateTime(), DateTime::local(2024, 4, 13, 10, 30, 15, 250, 7));
  const NepaliDateTime lastMoment = safeToNepaliDateTime(DateTime::local(2024, 4, 12, 23, 59, 59, 999, 999));
  EXPECT_EQ(lastMoment, (NepaliDateTime{2080, 12, 30, 23, 59, 59, 999, 999}));
}

TEST(BsCalendarTest, SameDayWhateverTheLocalRulesKnowOf1986) {
  // A fixed +05:30 zone never moved to +05:45; a conversion that counted instants from a
  // reference day would come out one day late here for every date after 1985.
  for (const char* tz : {"Asia/Kathmandu", "UTC", "IST-5:30", "XXX+11"}) {
    ScopedTimeZone zone(tz);
    EXPECT_EQ(safeToNepaliDateTime(DateTime::local(2024, 4, 13, 10, 30)), (NepaliDateTime{2081, 1, 1, 10, 30}))
        << tz;
    EXPECT_EQ(safeToNepaliDateTime(DateTime::local(1985, 12, 31, 23, 59)), (NepaliDateTime{2042, 9, 16, 23, 59}))
        << tz;
    EXPECT_EQ(safeToNepaliDateTime(DateTime::local(1986, 1, 1, 12)), (NepaliDateTime{2042, 9, 17, 12})) << tz;
    // Kathmandu skipped 00:00 to 00:15 that night; the day's start must still be on that day.
    const DateTime newYearsDay = dateTimeFromBs(2042, 9, 17);
    EXPECT_EQ(newYearsDay.year() * 10000 + newYearsDay.month() * 100 + newYearsDay.day(), 19860101) << tz;
    EXPECT_EQ(safeToNepaliDateTime(newYearsDay).day, 17) << tz;
    EXPECT_EQ(startOfBsMonth(2081, 1).day(), 13) << tz;
    EXPECT_EQ(safeToNepaliDateTime(startOfBsMonth(2042, 9)).day, 1) << tz;
  }
}

TEST(BsCalendarTest, UtcValuesAreReadInLocalTime) {
  const DateTime instant = DateTime::utc(2024, 4, 12, 20, 0);
  const DateTime local = instant.toLocal();
  const NepaliDateTime bs = safeToNepaliDateTime(instant);
  EXPECT_EQ(bs.toDateTime(), local);
  const char* tz = std::getenv("TZ");
  if (tz != nullptr && std::string(tz) == "Asia/Kathmandu") {
    EXPECT_EQ(bs, (NepaliDateTime{2081, 1, 1, 1, 45}));
  } else if (tz != nullptr && std::string(tz) == "UTC") {
    EXPECT_EQ(bs, (NepaliDateTime{2080, 12, 30, 20, 0}));
  }
}

TEST(BsCalendarTest, MonthsStepAcrossYearBoundaries) {
  struct Case {
    BsYearMonth from;
    int months;
    BsYearMonth to;
  };
  const Case cases[] = {
      {{2081, 1}, -1, {2080, 12}}, {{2080, 12}, 1, {2081, 1}},  {{2081, 7}, -6, {2081, 1}},
      {{2081, 3}, -15, {2079, 12}}, {{2081, 5}, 0, {2081, 5}}, {{2081, 12}, 25, {2084, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.from.addMonths(c.months), c.to) << c.from.year << "/" << c.from.month << " + " << c.months;
  }
  // A day the target month lacks becomes its last day.
  EXPECT_EQ((NepaliDateTime{2081, 2, 32, 9}).addMonths(1), (NepaliDateTime{2081, 3, 31, 9}));
  EXPECT_EQ((NepaliDateTime{2081, 1, 31}).addMonths(-1), (NepaliDateTime{2080, 12, 30}));
}

TEST(BsCalendarTest, ReportRangeOfTheLastMonthEndsTheDayBeforeTheNewYear) {
  EXPECT_EQ(startOfBsMonth(2080, 12), DateTime::local(2024, 3, 14));
  EXPECT_EQ(lastDayOfBsMonth(2080, 12), DateTime::local(2024, 4, 12));
  EXPECT_EQ(startOfBsMonth(2081, 1), DateTime::local(2024, 4, 13));
  EXPECT_EQ(bsDaysInYear(2081), 366);
  EXPECT_EQ(bsDaysInYear(2080), 365);
}

TEST(BsCalendarTest, NowComesFromTheClock) {
  FakeClock clock(DateTime::local(2025, 7, 17, 8, 5));
  EXPECT_EQ(nepaliDateTimeNow(clock), (NepaliDateTime{2082, 4, 1, 8, 5}));
  clock.set(DateTime::local(2000, 1, 1, 23, 59, 59));
  EXPECT_EQ(nepaliDateTimeNow(clock), (NepaliDateTime{2056, 9, 17, 23, 59, 59}));
}

}  // namespace
}  // namespace quellix
