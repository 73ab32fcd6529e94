#include "core/calendar/nepali_date_format.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/calendar/bs_names.h"
#include "core/util/error.h"

namespace quellix {
namespace {

TEST(NepaliDateFormatTest, FormatsThePatternLetters) {
  const NepaliDateTime date{2081, 1, 5, 14, 7, 9, 45, 600};  // 17 April 2024, a Wednesday
  struct Case {
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {"dd MMM yyyy", "05 Bai 2081"},
      {"d MMMM yy", "5 Baishakh 81"},
      {"M/d/y", "1/5/2081"},
      {"MM-dd", "01-05"},
      {"EEE", "Wed"},
      {"EEEE, MMM d", "Wednesday, Bai 5"},
      {"hh:mm a", "02:07 PM"},
      {"H:mm:ss", "14:07:09"},
      {"HH:mm:ss.SSS", "14:07:09.045"},
      {"SSSSSS", "045600"},
      {"'Day' d 'of' MMMM", "Day 5 of Baishakh"},
      {"''yy", "'81"},
      {"'it''s' d", "it's 5"},
      {"yyyy-MM-dd HH:mm", "2081-01-05 14:07"},
      {"QQQ y", "Q1 2081"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NepaliDateFormat(c.pattern).format(date), c.expected) << c.pattern;
  }
}

TEST(NepaliDateFormatTest, TwelveHourClockAroundMidnightAndNoon) {
  const NepaliDateFormat format("h:mm a K k");
  EXPECT_EQ(format.format(NepaliDateTime{2081, 1, 1, 0, 5}), "12:05 AM 0 24");
  EXPECT_EQ(format.format(NepaliDateTime{2081, 1, 1, 12, 0}), "12:00 PM 0 12");
  EXPECT_EQ(format.format(NepaliDateTime{2081, 1, 1, 23, 59}), "11:59 PM 11 23");
}

TEST(NepaliDateFormatTest, MonthNamesAndDistinctAbbreviations) {
  EXPECT_EQ(bsMonthName(1), "Baishakh");
  EXPECT_EQ(bsMonthName(12), "Chaitra");
  EXPECT_EQ(bsMonthName(13), "");
  std::set<std::string_view> abbreviations;
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(bsMonthAbbreviation(month).size(), 3u) << month;
    abbreviations.insert(bsMonthAbbreviation(month));
    const std::string formatted = NepaliDateFormat("MMM|MMMM").format(NepaliDateTime{2081, month, 1});
    EXPECT_EQ(formatted, std::string(bsMonthAbbreviation(month)) + "|" + std::string(bsMonthName(month)));
  }
  EXPECT_EQ(abbreviations.size(), 12u);  // six-month chart labels stay tellable apart
  EXPECT_EQ(weekdayName(7), "Sunday");
  EXPECT_EQ(weekdayAbbreviation(1), "Mon");
}

TEST(NepaliDateFormatTest, UnreadablePatternsFail) {
  for (const char* pattern : {"dd JJ yyyy", "'open", "G yyyy", "zzzz"}) {
    EXPECT_THROW(NepaliDateFormat{pattern}, Error) << pattern;
  }
  try {
    NepaliDateFormat("dd JJ");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The date pattern \"dd JJ\" cannot be read: the letter J is not a date field.");
  }
}

}  // namespace
}  // namespace quellix
