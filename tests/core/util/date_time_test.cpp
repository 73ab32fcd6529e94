#include "core/util/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/util/error.h"

namespace quellix {
namespace {

bool inKathmandu() {
  const char* tz = std::getenv("TZ");
  return tz != nullptr && std::string(tz) == "Asia/Kathmandu";
}

TEST(DateTimeTest, TheZoneIsPinnedToTheSystemsFileOnlyWhenUnset) {
  if (std::getenv("TZ") == nullptr) GTEST_SKIP() << "needs a zone set for the test run";
  const std::string zone = std::getenv("TZ");
  const DateTime instant = DateTime::local(2024, 7, 1, 9, 30);
  readLocalTimeZoneOnce();
  EXPECT_EQ(std::string(std::getenv("TZ")), zone) << "a zone the user chose is kept";
  EXPECT_EQ(DateTime::local(2024, 7, 1, 9, 30), instant);

  unsetenv("TZ");
  readLocalTimeZoneOnce();
  EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
  setenv("TZ", zone.c_str(), 1);
  tzset();
}

TEST(DateTimeTest, IsoTextOfLocalValues) {
  EXPECT_EQ(DateTime::local(2024, 3, 5, 10, 20, 30, 0, 456).toIso8601(), "2024-03-05T10:20:30.000456");
  EXPECT_EQ(DateTime::local(2024, 3, 5, 10, 20, 30, 123, 0).toIso8601(), "2024-03-05T10:20:30.123");
  EXPECT_EQ(DateTime::utc(2024, 3, 5, 10, 20, 30).toIso8601(), "2024-03-05T10:20:30.000Z");
}

TEST(DateTimeTest, IsoTextOfYearsOutsideFourDigits) {
  const std::pair<DateTime, std::string> cases[] = {
      {DateTime::utc(0, 1, 1), "0000-01-01T00:00:00.000Z"},
      {DateTime::utc(9999, 12, 31, 23, 59, 59, 999, 1), "9999-12-31T23:59:59.999001Z"},
      {DateTime::utc(10000, 1, 1), "+010000-01-01T00:00:00.000Z"},
      {DateTime::utc(-1, 6, 15, 7, 8, 9, 10), "-000001-06-15T07:08:09.010Z"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(value.toIso8601(), text);
    EXPECT_EQ(DateTime::parse(text), value) << text;
  }
}

TEST(DateTimeTest, RoundTripsThroughText) {
  const DateTime values[] = {
      DateTime::local(1965, 4, 1), DateTime::local(2024, 2, 29, 23, 59, 59, 999, 999),
      DateTime::local(1969, 12, 31, 23, 59, 59, 500), DateTime::utc(1900, 1, 1, 0, 0, 0, 1),
      DateTime::utc(2100, 12, 31, 12)};
  for (const DateTime& value : values) {
    const DateTime back = DateTime::parse(value.toIso8601());
    EXPECT_EQ(back, value) << value.toIso8601();
  }
  EXPECT_EQ(DateTime::parse("1965-04-01T00:00:00.000").toIso8601(), "1965-04-01T00:00:00.000");
}

TEST(DateTimeTest, UtcTextReadAsLocal) {
  const DateTime instant = DateTime::parse("2024-01-01T00:00:00.000Z");
  EXPECT_TRUE(instant.isUtc());
  if (inKathmandu()) {
    EXPECT_EQ(instant.toLocal().toIso8601(), "2024-01-01T05:45:00.000");
    EXPECT_EQ(DateTime::fromMicrosecondsSinceEpoch(0).toIso8601(), "1970-01-01T05:30:00.000");
  } else {
    EXPECT_EQ(instant.toLocal().toIso8601(), "2024-01-01T00:00:00.000");
  }
}

TEST(DateTimeTest, SkippedWallClockTimesMoveForward) {
  const DateTime midnight = DateTime::local(1986, 1, 1);
  EXPECT_EQ(midnight.year(), 1986);
  if (inKathmandu()) {
    EXPECT_EQ(midnight.toIso8601(), "1986-01-01T00:15:00.000");
  }
  EXPECT_EQ(DateTime::local(1986, 1, 1, 12).toIso8601(), "1986-01-01T12:00:00.000");
}

TEST(DateTimeTest, OffsetsDenoteTheirInstant) {
  const DateTime a = DateTime::parse("2024-06-01T12:00:00+05:45");
  const DateTime b = DateTime::parse("2024-06-01T06:15:00Z");
  EXPECT_TRUE(a.isAtSameMomentAs(b));
  EXPECT_TRUE(a.isUtc());
  EXPECT_EQ(DateTime::parse("2024-06-01T12:00:00-0130").toIso8601(), "2024-06-01T13:30:00.000Z");
  EXPECT_EQ(DateTime::parse("2024-06-01").toIso8601(), "2024-06-01T00:00:00.000");
}

TEST(DateTimeTest, RejectsMalformedText) {
  for (const char* text : {"", "2024", "2024-13-01", "2024-01-01T25:00", "2024-01-01T10:00:00.", "yesterday",
                           "2024-01-01T10:00:00+5", "2024-01-01T10:00:00Zjunk"}) {
    EXPECT_FALSE(DateTime::tryParse(text).has_value()) << text;
  }
  EXPECT_THROW(DateTime::parse("nope"), Error);
}

TEST(DateTimeTest, ReadsOnlyDatesItCanWriteBack) {
  // An offset that moves the instant past either end of the year range is refused, as the
  // year it would be written with is.
  for (const char* text : {"+275759-12-31T23:00:00-05:00", "-271820-01-01T00:00:00+05:00", "+275760-01-01"}) {
    EXPECT_FALSE(DateTime::tryParse(text).has_value()) << text;
  }
  for (const char* text : {"+275759-12-31T23:59:59.999Z", "-271820-01-01T00:00:00.000Z", "+275759-12-31T12:00:00.000"}) {
    const std::optional<DateTime> value = DateTime::tryParse(text);
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_EQ(value->toIso8601(), text);
  }
}

TEST(DateTimeTest, FieldsBeforeTheEpochUseFloorDivision) {
  const DateTime v = DateTime::fromMicrosecondsSinceEpoch(-1, true);
  EXPECT_EQ(v.year(), 1969);
  EXPECT_EQ(v.second(), 59);
  EXPECT_EQ(v.millisecond(), 999);
  EXPECT_EQ(v.microsecond(), 999);
  EXPECT_EQ(v.weekday(), 3);  // Wednesday
  EXPECT_EQ(v.toIso8601(), "1969-12-31T23:59:59.999999Z");
}

TEST(DateTimeTest, LocalFieldsRollOver) {
  EXPECT_EQ(DateTime::local(2024, 13, 1).toIso8601(), "2025-01-01T00:00:00.000");
  EXPECT_EQ(DateTime::local(2024, 3, 0).toIso8601(), "2024-02-29T00:00:00.000");
  EXPECT_EQ(DateTime::utc(2023, 0, 1).toIso8601(), "2022-12-01T00:00:00.000Z");
  const DateTime noon = DateTime::local(2024, 5, 17, 12, 30);
  EXPECT_EQ(noon.startOfDay().toIso8601(), "2024-05-17T00:00:00.000");
  EXPECT_EQ(noon.weekday(), 5);  // Friday
}

}  // namespace
}  // namespace quellix
