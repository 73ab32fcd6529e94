#include "core/formatting/money_format.h"

#include <gtest/gtest.h>

#include "core/formatting/org_money_formatters.h"

namespace quellix {
namespace {

struct MoneyCase {
  const char* code;
  double amount;
  const char* expected;
};

TEST(MoneyFormatTest, CurrencyFormatPerCurrency) {
  const MoneyCase cases[] = {
      {"NPR", 12.5, "\u0930\u0941 12.50"},
      {"NPR", -12.5, "-\u0930\u0941 12.50"},
      {"npr", 12.5, "\u0930\u0941 12.50"},  // the builders normalise the code
      {" NPR ", 1234567.891, "\u0930\u0941 1,234,567.89"},
      {"USD", 1234.5, "$1,234.50"},
      {"AUD", 1234.5, "A$1,234.50"},
      {"CAD", 1234.5, "C$1,234.50"},
      {"GBP", 1234.5, "\u00A31,234.50"},
      {"EUR", -1234.5, "-\u20AC1,234.50"},
      {"INR", 12345678.9, "\u20B91,23,45,678.90"},
      {"PKR", 1234.5, "Rs. 1,234.50"},
      {"BDT", 1234567.5, "\u09E7\u09E8,\u09E9\u09EA,\u09EB\u09EC\u09ED.\u09EB\u09E6\u09F3"},
      {"JPY", 1234, "\u00A51,234"},
      {"JPY", 1234.5, "\u00A51,235"},
      {"XYZ", 1234.5, "1,234.50"},
      {"", 0, "0.00"},
  };
  for (const MoneyCase& c : cases) EXPECT_EQ(moneyNumberFormat(c.code).format(c.amount), c.expected) << c.code;
}

TEST(MoneyFormatTest, RoundsHalfAwayFromZeroOnTheDecimalValue) {
  const MoneyFormat npr = moneyNumberFormat("NPR");
  EXPECT_EQ(npr.format(2.675), "\u0930\u0941 2.68");  // binary value lies just below 2.675
  EXPECT_EQ(npr.format(0.125), "\u0930\u0941 0.13");
  EXPECT_EQ(npr.format(-0.125), "-\u0930\u0941 0.13");
  EXPECT_EQ(npr.format(0.005), "\u0930\u0941 0.01");
  EXPECT_EQ(moneyNumberFormat("JPY").format(2.5), "\u00A53");
  // A zero is never negative: a negated 0 or an amount that rounds to nothing.
  for (const double zero : {-0.0, -0.004, -0.00000001}) EXPECT_EQ(npr.format(zero), "\u0930\u0941 0.00") << zero;
  EXPECT_EQ(moneyNumberFormat("JPY").format(-0.4), "\u00A50");
  EXPECT_EQ(npr.format(-0.005), "-\u0930\u0941 0.01");
}

TEST(MoneyFormatTest, CompactAndSymbolLessForms) {
  const MoneyCase compact[] = {
      {"NPR", 1234567, "\u0930\u0941 1.23M"}, {"NPR", 1500, "\u0930\u0941 1.50K"},
      {"NPR", 12.5, "\u0930\u0941 12.50"},    {"USD", -2500000, "-$2.50M"},
      {"INR", 12345678, "\u20B91.23Cr"},      {"INR", 123456, "\u20B91.23L"},
  };
  for (const MoneyCase& c : compact) EXPECT_EQ(compactMoneyNumberFormat(c.code).format(c.amount), c.expected) << c.code;
  const MoneyCase plain[] = {{"NPR", 1234.5, "1,234.50"}, {"INR", -123456.5, "-1,23,456.50"}, {"JPY", 1234.5, "1,235"}};
  for (const MoneyCase& c : plain) EXPECT_EQ(moneyNumberFormatNoSymbol(c.code).format(c.amount), c.expected) << c.code;
}

TEST(MoneyFormatTest, OrganisationFormatters) {
  const OrgMoneyFormatters npr("NPR");
  EXPECT_EQ(npr.format(12.5), "\u0930\u0941 12.50");
  EXPECT_EQ(npr.currencyFormat().format(-12.5), "-\u0930\u0941 12.50");
  EXPECT_EQ(npr.compactFormat().format(2500), "\u0930\u0941 2.50K");
  EXPECT_EQ(npr.currencyFormat().locale(), "en_US");
  const OrgMoneyFormatters jpy("jpy");
  EXPECT_EQ(jpy.format(1234), "\u00A51,234");
  EXPECT_EQ(jpy.currencyFormat().decimalDigits(), 0);
  EXPECT_TRUE(jpy.compactFormat().compact());
}

}  // namespace
}  // namespace quellix
