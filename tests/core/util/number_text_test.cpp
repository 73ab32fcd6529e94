#include "core/util/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quellix {
namespace {

TEST(NumberTextTest, ShortestText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{12.0, "12.0"},       {0.125, "0.125"},   {0.1 + 0.2, "0.30000000000000004"},
               {-3.5, "-3.5"},       {0.0, "0.0"},       {1e21, "1e+21"},
               {1e20, "100000000000000000000.0"}, {1e-7, "1e-7"}, {0.000001, "0.000001"},
               {123456.789, "123456.789"}, {std::numeric_limits<double>::quiet_NaN(), "NaN"},
               {-std::numeric_limits<double>::infinity(), "-Infinity"}};
  for (const auto& c : cases) EXPECT_EQ(shortestDoubleText(c.value), c.text) << c.text;
}

TEST(NumberTextTest, FixedDecimalsRoundHalfAwayFromZero) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{2.675, 2, "2.68"},  {-2.675, 2, "-2.68"}, {1.005, 2, "1.01"}, {0.5, 0, "1"},
               {-0.5, 0, "-1"},     {12.5, 2, "12.50"},   {999.995, 2, "1000.00"}, {-0.001, 2, "0.00"},
               {1234.5678, 3, "1234.568"}, {1e-9, 2, "0.00"}, {7, 0, "7"}};
  for (const auto& c : cases) EXPECT_EQ(fixedDoubleText(c.value, c.decimals), c.text) << c.text;
  EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(0.125, 2), 0.13);
  EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(-0.125, 2), -0.13);
}

}  // namespace
}  // namespace quellix
