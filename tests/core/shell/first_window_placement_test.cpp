/*
 * Checks where a first window goes, as pure arithmetic on rectangles of left, top, width and
 * height. The size is 1280 by 800, cut to the available area but not below 1024 by 720. It is
 * centred from the area's own origin: 1920 + (1366 - 1280) / 2 = 1963.
 */
#include <gtest/gtest.h>

#include "core/shell/first_window_placement.h"

namespace quellix::testing {
namespace {

TEST(FirstWindowPlacementTest, FitsTheAvailableAreaDownToTheMinimum) {
  struct Case {
    const char* screen;
    WindowRect available;
    WindowRect expected;
  };
  const Case cases[] = {
      {"large desktop", {0, 0, 1920, 1080}, {320, 140, 1280, 800}},
      {"1366 x 768 laptop", {0, 0, 1366, 768}, {43, 0, 1280, 768}},
      {"the laptop with a 40 px taskbar", {0, 0, 1366, 728}, {43, 0, 1280, 728}},
      {"a panel at the top", {0, 32, 1366, 736}, {43, 32, 1280, 736}},
      {"exactly the minimum", {0, 0, 1024, 720}, {0, 0, 1024, 720}},
      {"smaller than the minimum", {0, 0, 1000, 700}, {0, 0, 1024, 720}},
      {"a second screen to the right", {1920, 0, 1366, 768}, {1963, 0, 1280, 768}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstWindowPlacement::within(c.available), c.expected) << c.screen;
  }
}

}  // namespace
}  // namespace quellix::testing
