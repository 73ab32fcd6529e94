#include "core/formatting/currency.h"

#include <gtest/gtest.h>

namespace quellix {
namespace {

TEST(CurrencyTest, TableInSettingsOrder) {
  const char* codes[] = {"NPR", "USD", "AUD", "INR", "PKR", "BDT", "EUR", "GBP", "CAD", "JPY"};
  ASSERT_EQ(currencies.size(), 10u);
  for (size_t i = 0; i < currencies.size(); ++i) EXPECT_EQ(currencies[i].code, codes[i]);
  EXPECT_EQ(getCurrencySymbol("NPR"), "\u0930\u0941 ");
  EXPECT_EQ(getCurrencySymbol("PKR"), "Rs. ");
  EXPECT_EQ(getCurrencyName("BDT"), "Bangladeshi Taka");
}

TEST(CurrencyTest, LookUpsAreExact) {
  EXPECT_EQ(getCurrencySymbol("npr"), "");
  EXPECT_EQ(getCurrencySymbol(" NPR"), "");
  EXPECT_EQ(getCurrencySymbol("XYZ"), "");
  EXPECT_EQ(getCurrencyName("XYZ"), "Unknown");
  EXPECT_EQ(getCurrencyName("usd"), "Unknown");
  EXPECT_EQ(findCurrency("").code, "UNK");
}

TEST(CurrencyTest, Icons) {
  struct Case {
    const char* code;
    CurrencyIcon icon;
  };
  const Case cases[] = {{"NPR", CurrencyIcon::rupee}, {"INR", CurrencyIcon::rupee},   {"PKR", CurrencyIcon::rupee},
                        {"USD", CurrencyIcon::dollar}, {"AUD", CurrencyIcon::dollar}, {"CAD", CurrencyIcon::dollar},
                        {"EUR", CurrencyIcon::euro},   {"GBP", CurrencyIcon::pound},  {"JPY", CurrencyIcon::yen},
                        {"BDT", CurrencyIcon::banknote}, {"XYZ", CurrencyIcon::dollar}, {"eur", CurrencyIcon::dollar}};
  for (const Case& c : cases) EXPECT_EQ(getCurrencyIcon(c.code), c.icon) << c.code;
}

TEST(CurrencyTest, LocaleAndDigitsNormaliseTheCode) {
  EXPECT_EQ(decimalDigitsForCurrency(" jpy "), 0);
  EXPECT_EQ(decimalDigitsForCurrency("JPY"), 0);
  EXPECT_EQ(decimalDigitsForCurrency("npr"), 2);
  EXPECT_EQ(decimalDigitsForCurrency("XYZ"), 2);
  EXPECT_EQ(formatLocaleForCurrency(" bdt"), "bn_BD");
  EXPECT_EQ(formatLocaleForCurrency("eur"), "en_IE");
  EXPECT_EQ(formatLocaleForCurrency("NPR"), "en_US");
  EXPECT_EQ(formatLocaleForCurrency("XYZ"), "en_US");
  EXPECT_EQ(formatLocaleForCurrency(""), "en_US");
}

}  // namespace
}  // namespace quellix
