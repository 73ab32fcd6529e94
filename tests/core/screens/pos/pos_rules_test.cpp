#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/l10n/app_localizations_delegate.h"
#include "core/screens/pos/cart_controls.h"
#include "core/screens/pos/decimal_entry.h"
#include "core/screens/pos/pos_grid_layout.h"
#include "core/screens/pos/product_availability.h"
#include "core/screens/pos/unit_choice.h"

namespace quellix {
namespace {

TEST(PosGridLayoutTest, ColumnsCellWidthAndClampedRatio) {
  struct Case {
    double width;
    int columns;
    double cellWidth;
    double ratio;
  };
  const std::vector<Case> cases = {
      {250, 2, 117, 0.55},         // 117 / 220 = 0.532 is raised
      {300, 2, 142, 142.0 / 220},  // 0.645
      {399, 2, 191.5, 191.5 / 220},
      {599, 2, 291.5, 0.95},  // 1.325 is lowered
      {600, 3, 189.333, 189.333 / 220},
      {1000, 5, 187.2, 187.2 / 220},
  };
  for (const Case& c : cases) {
    const PosGridLayout layout = PosGridLayout::forWidth(c.width);
    EXPECT_EQ(layout.columns, c.columns) << c.width;
    EXPECT_NEAR(layout.cellWidth, c.cellWidth, 0.001) << c.width;
    EXPECT_NEAR(layout.aspectRatio, c.ratio, 0.001) << c.width;
  }
  EXPECT_TRUE(PosGridLayout::isCompact(219.9));
  EXPECT_FALSE(PosGridLayout::isCompact(220));
}

Product stocked(int64_t id, double stock, double alert) {
  Product p;
  p.id = id;
  p.unit = "pcs";
  p.currentStock = stock;
  p.lowStockAlert = alert;
  p.secondaryUnit = "box";
  p.conversionFactor = 12;
  return p;
}

CartState cartWith(const Product& p, double quantity, const std::string& unit = "pcs") {
  CartItem item;
  item.id = "line";
  item.product = p;
  item.quantity = quantity;
  item.unit = unit;
  CartState cart;
  cart.items.push_back(item);
  return cart;
}

TEST(ProductAvailabilityTest, BadgeCountAndLevelFollowTheCart) {
  const Product p = stocked(1, 5, 10);
  const StockBadge low = ProductAvailability::of(cartWith(p, 2)).badge(p);
  EXPECT_EQ(low.count, 3);
  EXPECT_EQ(low.level, StockLevel::low);
  EXPECT_TRUE(low.canTap());

  const StockBadge out = ProductAvailability::of(cartWith(p, 5)).badge(p);
  EXPECT_EQ(out.count, 0);
  EXPECT_EQ(out.level, StockLevel::out);
  EXPECT_FALSE(out.canTap());

  EXPECT_EQ(ProductAvailability().badge(stocked(2, 2.7, 1)).count, 2);
  EXPECT_EQ(ProductAvailability().badge(stocked(2, 2.7, 1)).level, StockLevel::inStock);
  // A secondary-unit line counts in base units; over-selling shows a negative count truncated.
  const Product boxes = stocked(3, 20, 0);
  EXPECT_EQ(ProductAvailability::of(cartWith(boxes, 2, "box")).badge(boxes).count, -4);
  // With no alert level a product is low only when it is out.
  EXPECT_EQ(ProductAvailability().badge(stocked(4, 0.5, 0)).level, StockLevel::inStock);
  EXPECT_EQ(ProductAvailability().badge(stocked(4, 0, 0)).level, StockLevel::out);

  // Only the products whose cart quantity moved are repainted.
  const auto before = ProductAvailability::of(cartWith(p, 2));
  EXPECT_TRUE(before.changedProducts(ProductAvailability::of(cartWith(p, 2))).empty());
  EXPECT_EQ(before.changedProducts(ProductAvailability::of(cartWith(p, 3))), std::unordered_set<int64_t>{1});
  EXPECT_EQ(before.changedProducts(ProductAvailability()), std::unordered_set<int64_t>{1});
}

TEST(DecimalEntryTest, OnlyFinitePlainDecimalsAreNumbers) {
  struct Case {
    std::string text;
    bool allowNegative;
    std::optional<double> value;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"12", false, 12, false},     {"12.", false, 12, false},      {".5", false, 0.5, false},
      {" 7.25 ", false, 7.25, false}, {"-3", true, -3, false},      {"-0", false, std::nullopt, true},
      {"-3", false, std::nullopt, true}, {"1e5", false, std::nullopt, true}, {"NaN", false, std::nullopt, true},
      {"Infinity", false, std::nullopt, true}, {"inf", false, std::nullopt, true}, {"1,000", false, std::nullopt, true},
      {".", false, std::nullopt, true}, {"1.2.3", false, std::nullopt, true}, {"abc", false, std::nullopt, true},
      {"", false, std::nullopt, false}, {std::string(400, '9'), false, std::nullopt, true},
  };
  for (const Case& c : cases) {
    const DecimalEntry entry = DecimalEntry::parse(c.text, c.allowNegative);
    EXPECT_EQ(entry.value, c.value) << c.text;
    EXPECT_EQ(!entry.refusal.empty(), c.refused) << c.text;
    if (entry.value) {
      EXPECT_TRUE(std::isfinite(*entry.value));
    }
  }
  EXPECT_TRUE(DecimalEntry::parse("  ").empty);
  EXPECT_EQ(DecimalEntry::parse("1e5").refusal, "Write the number in plain digits, without an exponent");
  EXPECT_EQ(DecimalEntry::parse("-5").refusal, "Enter a number that is not negative");
  // The sign typed first is the start of that negative number, not letters.
  EXPECT_EQ(DecimalEntry::parse("-").problem, DecimalEntry::Problem::negative);
  EXPECT_EQ(DecimalEntry::parse("-", true).problem, DecimalEntry::Problem::notANumber);
  EXPECT_EQ(DecimalEntry::parse("abc").problem, DecimalEntry::Problem::notANumber);
  EXPECT_EQ(DecimalEntry::parse(std::string(400, '9')).problem, DecimalEntry::Problem::tooLarge);
  // The sentence comes in the window's language.
  const auto nepali = lookupAppLocalizations("ne");
  EXPECT_EQ(DecimalEntry::parse("abc", false, nepali.get()).refusal, std::string(nepali->enterANumber()));
  EXPECT_NE(DecimalEntry::parse("abc", false, nepali.get()).refusal, "Enter a number");
}

TEST(UnitChoiceTest, EnablementPricesAndFactorText) {
  Product p = stocked(1, 0, 0);
  p.sellingPrice = 50;
  auto choices = UnitChoice::forProduct(p, 30);
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_TRUE(choices[0].enabled);
  EXPECT_TRUE(choices[1].enabled);
  EXPECT_EQ(choices[1].unitPrice, 600);
  EXPECT_EQ(choices[1].subtitle("$600.00", "pcs"), "$600.00 per box (12 pcs)");
  EXPECT_EQ(choices[0].subtitle("$50.00", "pcs"), "$50.00 per pcs");

  choices = UnitChoice::forProduct(p, 10);
  EXPECT_TRUE(choices[0].enabled);
  EXPECT_FALSE(choices[1].enabled);
  EXPECT_FALSE(UnitChoice::forProduct(p, 0.5)[0].enabled);

  p.conversionFactor = 2.5;
  choices = UnitChoice::forProduct(p, 100);
  EXPECT_EQ(choices[1].unitPrice, 125);
  EXPECT_EQ(choices[1].subtitle("$125.00", "pcs"), "$125.00 per box (2.5 pcs)");

  p.conversionFactor.reset();
  choices = UnitChoice::forProduct(p, 100);
  EXPECT_EQ(choices[1].unitPrice, 50);
  EXPECT_EQ(choices[1].subtitle("$50.00", "pcs"), "$50.00 per box (1 pcs)");

  p.secondaryUnit.reset();
  EXPECT_EQ(UnitChoice::forProduct(p, 100).size(), 1u);
}

TEST(CartControlsTest, DiscountEntries) {
  struct Case {
    std::string text;
    bool set;
    double amount;
  };
  // Letters count as 0: the discount goes, with the sentence that says why.
  const std::vector<Case> cases = {{"50", true, 50},   {"200", true, 200}, {"", true, 0},    {"12.", true, 12},
                                   {"250", false, 0},  {"-5", false, 0},   {"abc", true, 0}, {"-", false, 0},
                                   {"1,000", true, 0}, {"1e2", false, 0}};
  const auto english = lookupAppLocalizations("en");
  for (const Case& c : cases) {
    const DiscountEdit edit = discountEdit(c.text, 200, "$", *english);
    EXPECT_EQ(edit.kind == DiscountEdit::Kind::set, c.set) << c.text;
    if (c.set) {
      EXPECT_EQ(edit.amount, c.amount) << c.text;
    } else {
      EXPECT_FALSE(edit.message.empty()) << c.text;
    }
  }
  EXPECT_EQ(discountEdit("abc", 200, "$", *english).message, "Enter a number");
  EXPECT_TRUE(discountEdit("12", 200, "$", *english).message.empty());
  EXPECT_EQ(discountEdit("250", 200, "$", *english).message, "Discount cannot exceed subtotal ($ 200.00)");
  EXPECT_TRUE(discountEdit("250", 200, "$", *english).exceedsSubtotal);
  EXPECT_FALSE(discountEdit("-5", 200, "$", *english).exceedsSubtotal);
}

TEST(CartControlsTest, TaxRateEntries) {
  const auto english = lookupAppLocalizations("en");
  EXPECT_EQ(taxRateEdit("0", *english).rate, 0.0);
  EXPECT_EQ(taxRateEdit("100", *english).rate, 100.0);
  EXPECT_EQ(taxRateEdit("13", *english).rate, 13.0);
  for (const std::string text : {"150", "-1", "abc", "1e1"}) {
    EXPECT_FALSE(taxRateEdit(text, *english).rate) << text;
    EXPECT_FALSE(taxRateEdit(text, *english).message.empty()) << text;
  }
  EXPECT_EQ(taxRateEdit("150", *english).message, "Enter a rate from 0 to 100");
  // Emptying the field keeps the rate, without a word.
  EXPECT_FALSE(taxRateEdit("", *english).rate);
  EXPECT_TRUE(taxRateEdit("", *english).message.empty());
}

TEST(CartControlsTest, FieldsFollowTheCartWithoutOverwritingTyping) {
  EXPECT_EQ(discountFieldSync("12.", 12), std::nullopt);
  EXPECT_EQ(discountFieldSync("12", 30), "30.00");
  EXPECT_EQ(discountFieldSync("30", 0), "");
  EXPECT_EQ(discountFieldSync("abc", 0), std::nullopt);
  EXPECT_EQ(taxRateFieldSync("13", 13.0), std::nullopt);
  EXPECT_EQ(taxRateFieldSync("", 13.0), "13.0");
  EXPECT_EQ(taxRateFieldSync("13", std::nullopt), "");
  EXPECT_EQ(taxRateFieldSync("", std::nullopt), std::nullopt);
}

TEST(CartControlsTest, QuantityDialogTakesPositiveNumbersOnly) {
  EXPECT_EQ(quantityDialogValue("3"), 3.0);
  EXPECT_EQ(quantityDialogValue("2.5"), 2.5);
  for (const std::string text : {"0", "-2", "", "x", "1e3"}) EXPECT_FALSE(quantityDialogValue(text)) << text;
}

}  // namespace
}  // namespace quellix
