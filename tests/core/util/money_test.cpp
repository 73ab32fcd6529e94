#include "core/util/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "core/util/error.h"

namespace quellix {
namespace {

TEST(MoneyTest, AmountsBecomeWholeCentsHalfAwayFromZeroAsTheyRead) {
  struct Case {
    double amount;
    int64_t cents;
  };
  const Case cases[] = {{2242.8199999999997, 224282}, {1000 + 1242.82, 224282}, {2.675, 268}, {1.005, 101},
                        {999.995, 100000},          {999.994, 99999},          {-0.125, -13}, {-0.004, 0},
                        {0, 0},                      {10.00333, 1000}};
  for (const Case& c : cases) {
    EXPECT_EQ(money::toCents(c.amount), c.cents) << c.amount;
    EXPECT_EQ(money::roundToCents(c.amount), money::fromCents(c.cents)) << c.amount;
  }
  EXPECT_FALSE(std::signbit(money::roundToCents(-0.004)));
  EXPECT_FALSE(std::signbit(money::fromCents(0)));
  EXPECT_TRUE(money::sameCents(1000 + 1242.82, 2242.82));
  EXPECT_FALSE(money::sameCents(99.99, 100));
  EXPECT_THROW(money::toCents(1e300), Error);
  EXPECT_THROW(money::toCents(std::nan("")), Error);
  EXPECT_FALSE(money::countable(1e14));
}

TEST(MoneyTest, TypedTextBecomesCentsFromItsDigits) {
  struct Case {
    const char* text;
    std::optional<int64_t> cents;
  };
  const Case cases[] = {{"999.995", 100000},  {"999.9949999999999999", 99999}, {"0.005", 1},    {"12", 1200},
                        {"12.", 1200},        {".5", 50},                      {" 1242.82 ", 124282},
                        {"-3.455", -346},     {"+7.1", 710},                   {"1e3", std::nullopt},
                        {"1,000", std::nullopt}, {"", std::nullopt},           {".", std::nullopt},
                        {"12abc", std::nullopt}, {"99999999999999999999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(money::centsFromDecimalText(c.text), c.cents) << c.text;
}

}  // namespace
}  // namespace quellix
