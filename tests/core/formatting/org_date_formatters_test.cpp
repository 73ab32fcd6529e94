#include "core/formatting/org_date_formatters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/formatting/ad_date_format.h"
#include "core/util/error.h"

namespace quellix {
namespace {

struct PatternCase {
  const char* format;
  const char* ad;
  const char* bs;
};

TEST(OrgDateFormattersTest, PatternsAndSkeletonsInBothCalendars) {
  const DateTime date = DateTime::local(2024, 4, 13, 15, 5);  // 2081-01-01 BS, a Saturday
  const PatternCase cases[] = {
      {"dd MMM yyyy", "13 Apr 2024", "01 Bai 2081"},
      {"EEE", "Sat", "Sat"},
      {"MMM", "Apr", "Bai"},
      {"MMMM yyyy", "April 2024", "Baishakh 2081"},
      {"EEEE", "Saturday", "Sat"},  // BS shortens full weekday names
      {"EEEE, MMM d", "Saturday, Apr 13", "Sat, Bai 1"},
      {"yMMMd", "Apr 13, 2024", "Bai 1, 2081"},
      {"jm", "3:05 PM", "3:05 PM"},
      {"yyyy-MM-dd HH:mm", "2024-04-13 15:05", "2081-01-01 15:05"},
      {"d/M/yy", "13/4/24", "1/1/81"},
  };
  const OrgDateFormatters ad(DateType::AD);
  const OrgDateFormatters bs(DateType::BS);
  for (const PatternCase& c : cases) {
    EXPECT_EQ(ad.formatDate(date, c.format), c.ad) << c.format;
    EXPECT_EQ(bs.formatDate(date, c.format), c.bs) << c.format;
  }
  EXPECT_EQ(bs.formatDate(date), "01 Bai 2081");
  EXPECT_EQ(bs.formatDate(DateTime::local(2024, 4, 17, 9), "EEEE"), "Wed");
}

TEST(OrgDateFormattersTest, WithoutAnOrganisationDatesAreGregorian) {
  const OrgDateFormatters none;
  EXPECT_EQ(none.dateType(), DateType::AD);
  EXPECT_EQ(none.formatDate(DateTime::local(2000, 1, 1)), "01 Jan 2000");
}

TEST(OrgDateFormattersTest, ShowsTheLocalWallClock) {
  const DateTime instant = DateTime::utc(2024, 4, 12, 20, 0);
  const std::string tz = std::getenv("TZ") ? std::getenv("TZ") : "";
  const OrgDateFormatters ad(DateType::AD);
  const OrgDateFormatters bs(DateType::BS);
  if (tz == "Asia/Kathmandu") {
    EXPECT_EQ(ad.formatDate(instant, "yyyy-MM-dd HH:mm"), "2024-04-13 01:45");
    EXPECT_EQ(bs.formatDate(instant, "yyyy-MM-dd HH:mm"), "2081-01-01 01:45");
    // Before the 1986 change the zone was +05:30.
    EXPECT_EQ(ad.formatDate(DateTime::utc(1985, 6, 1), "HH:mm"), "05:30");
  } else if (tz == "UTC") {
    EXPECT_EQ(ad.formatDate(instant, "yyyy-MM-dd HH:mm"), "2024-04-12 20:00");
    EXPECT_EQ(bs.formatDate(instant, "yyyy-MM-dd HH:mm"), "2080-12-30 20:00");
  }
}

TEST(OrgDateFormattersTest, DatesOutsideTheBsTableShowInAd) {
  const OrgDateFormatters bs(DateType::BS);
  EXPECT_EQ(bs.formatDate(DateTime::local(1900, 1, 1)), "01 Jan 1900");
  EXPECT_EQ(bs.formatDate(DateTime::local(2050, 6, 1)), "01 Jun 2050");
}

TEST(OrgDateFormattersTest, UnreadablePatternsFailInBothCalendars) {
  for (DateType type : {DateType::AD, DateType::BS}) {
    EXPECT_THROW(OrgDateFormatters(type).formatDate(DateTime::local(2024, 1, 1), "dd JJ yyyy"), Error);
    EXPECT_THROW(OrgDateFormatters(type).formatDate(DateTime::local(2024, 1, 1), "'open"), Error);
  }
  EXPECT_EQ(AdDateFormat::patternForSkeleton("yMMMd"), "MMM d, y");
  EXPECT_EQ(AdDateFormat::patternForSkeleton("jm"), "h:mm a");
}

}  // namespace
}  // namespace quellix
