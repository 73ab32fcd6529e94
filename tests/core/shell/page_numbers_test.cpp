/*
 * Checks the layout of a page bar and how item counts turn into page counts and shown ranges.
 * Pages are numbered from 1, and an expected bar is written as plain text, so a gap in the wrong
 * place shows up as a different string.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/shell/page_numbers.h"

namespace quellix::testing {
namespace {

// Asks isEllipsis before using page, so a gap's number stays out of the text. No slots give an
// empty string.
std::string barText(int current, int total) {
  std::string text;
  for (const auto& slot : PageNumbers::pageSlots(current, total)) {
    if (!text.empty()) text += ' ';
    text += slot.isEllipsis() ? std::string("...") : std::to_string(slot.page);
  }
  return text;
}

TEST(PageNumbersTest, ButtonsAndEllipses) {
  struct Case {
    int current;
    int total;
    const char* expected;
  };
  const Case cases[] = {
      {1, 0, ""},
      {1, 2, "1 2"},
      {4, 7, "1 2 3 4 5 6 7"},
      {1, 8, "1 2 3 4 ... 8"},
      {1, 10, "1 2 3 4 ... 10"},
      {2, 10, "1 2 3 4 ... 10"},
      {3, 10, "1 2 3 4 ... 10"},
      {4, 10, "1 ... 3 4 5 ... 10"},
      {7, 10, "1 ... 6 7 8 ... 10"},
      {8, 10, "1 ... 7 8 9 10"},
      {9, 10, "1 ... 7 8 9 10"},
      {10, 10, "1 ... 7 8 9 10"},
      {500, 999, "1 ... 499 500 501 ... 999"},
      // A page outside the range is not corrected; the bar still lays out sensibly.
      {12, 10, "1 ... 7 8 9 10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(barText(c.current, c.total), c.expected) << "page " << c.current << " of " << c.total;
  }
}

TEST(PageNumbersTest, BarShownOnlyForSeveralPages) {
  EXPECT_FALSE(PageNumbers::isShown(0));
  EXPECT_FALSE(PageNumbers::isShown(1));
  EXPECT_TRUE(PageNumbers::isShown(2));
}

// 31 items at 30 a page need a second page; 100,000 would need 3,334 and are held at 999. A page
// size of 0 answers 1.
TEST(PageNumbersTest, PageCountRoundsUpWithinOneTo999) {
  EXPECT_EQ(PageNumbers::pageCount(0, 30), 1);
  EXPECT_EQ(PageNumbers::pageCount(30, 30), 1);
  EXPECT_EQ(PageNumbers::pageCount(31, 30), 2);
  EXPECT_EQ(PageNumbers::pageCount(100'000, 30), 999);
  EXPECT_EQ(PageNumbers::pageCount(5, 0), 1);
}

// Page 4 starts at 3 * 30 + 1 = 91 and would run to 120, so its end is cut to 95.
TEST(PageNumbersTest, ShownRangeStopsAtTheLastItem) {
  EXPECT_EQ(PageNumbers::shownRange(4, 95, 30), (PageNumbers::Range{91, 95}));
  EXPECT_EQ(PageNumbers::shownRange(1, 95, 30), (PageNumbers::Range{1, 30}));
}

}  // namespace
}  // namespace quellix::testing
