/*
 * Checks the plain functions behind the stock forms one by one, with literal input and no storage
 * or fixture. Text from a number field is first cut to what may stay in it, then read as a number
 * or checked for a message. Chosen batches are turned into the picks that go to the inventory
 * side. The last test covers the reasons offered for an adjustment, which depend on its direction.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/screens/inventory/adjustment_reason.h"
#include "core/screens/inventory/stock_form_parts.h"
#include "core/util/error.h"

namespace quellix {
namespace {

TEST(StockFormPartsTest, NumberFieldsKeepTheLeadingPlainDecimal) {
  // Each pair holds the typed text and what stays. Reading stops at the first character that no
  // longer fits: "12.345" ends after two decimals and "1.2.3" at its second point, while "-5"
  // keeps nothing because the sign already fails. A point at either end stays, so a number can be
  // typed through it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"12.345", "12.34"}, {"12.3", "12.3"}, {"-5", ""},   {"abc", ""},      {"5a", "5"},
      {"1.2.3", "1.2"},    {".5", ".5"},     {"7.", "7."}, {"0012", "0012"}, {"", ""},
  };
  for (const auto& [typed, kept] : cases) EXPECT_EQ(stockform::keepDecimalInput(typed), kept) << typed;
}

TEST(StockFormPartsTest, TextsThatDoNotReadCountAsZero) {
  EXPECT_EQ(stockform::numberOrZero(""), 0);
  EXPECT_EQ(stockform::numberOrZero("."), 0);
  EXPECT_EQ(stockform::numberOrZero("7."), 7);
  EXPECT_EQ(stockform::numberOrZero(".5"), 0.5);
  EXPECT_EQ(stockform::plainNumber(5), "5.0");
  EXPECT_EQ(stockform::plainNumber(2.5), "2.5");
  // The double nearest to 2.675 lies just below it, so printf-style rounding would give 2.67. The
  // expected 2.68 asks for rounding by the decimal digits as written.
  EXPECT_EQ(stockform::twoDecimals(2.675), "2.68");
}

TEST(StockFormPartsTest, FieldChecks) {
  struct Case {
    std::string text;
    std::optional<std::string> positive;
    std::optional<std::string> nonNegative;
  };
  // Zero is what separates the two checks: it fails the positive one and passes the other. A lone
  // point counts as filled in but unreadable, so it gets the invalid message, although
  // numberOrZero reads it as 0.
  const std::vector<Case> cases = {
      {"", "empty", "empty"},       {"0", "invalid", std::nullopt},
      {".", "invalid", "invalid"},  {"0.01", std::nullopt, std::nullopt},
      {"-1", "invalid", "invalid"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stockform::positiveNumberError(c.text, "empty", "invalid"), c.positive) << c.text;
    EXPECT_EQ(stockform::nonNegativeNumberError(c.text, "empty", "invalid"), c.nonNegative) << c.text;
  }
  EXPECT_EQ(stockform::trimmedOrNone("  INV-7 "), "INV-7");
  EXPECT_EQ(stockform::trimmedOrNone(" \t "), std::nullopt);
}

TEST(StockFormPartsTest, AFailureReadsAsItsSentence) {
  EXPECT_EQ(stockform::failureText(std::make_exception_ptr(Error("Product not found"))),
            "Exception: Product not found");
}

TEST(StockFormPartsTest, PicksTravelInBaseUnitsWithoutEmptyBatchNumbers) {
  BatchSelection numbered{11, "LOT-1", 2, 18, std::nullopt};
  BatchSelection bare{12, "", 1.5, 22, std::nullopt};
  const std::vector<BatchPick> picks = stockform::batchPicksOf({numbered, bare});
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_EQ(picks[0].stockEntryId, 11);
  EXPECT_EQ(picks[0].quantity, 2);
  EXPECT_EQ(picks[0].batchNumber, "LOT-1");
  EXPECT_EQ(picks[1].unitCost, 22);
  EXPECT_EQ(picks[1].batchNumber, std::nullopt);
  // The sum runs over the selected quantities, 2 + 1.5, and leaves the unit costs out.
  EXPECT_EQ(stockform::totalOf({numbered, bare}), 3.5);
}

TEST(AdjustmentReasonTest, EachDirectionOffersItsReasonsInOrder) {
  auto labels = [](bool increase) {
    std::vector<std::string> shown;
    for (AdjustmentReason r : adjustmentReasonsFor(increase)) shown.emplace_back(adjustmentReasonLabel(r));
    return shown;
  };
  EXPECT_EQ(labels(false), (std::vector<std::string>{"Damage", "Theft", "Wastage", "Correction", "Other"}));
  EXPECT_EQ(labels(true), (std::vector<std::string>{"Found", "Correction", "Other"}));
  // The default equals the first reason in the list of the same direction, so reordering a list
  // means checking the default too.
  EXPECT_EQ(defaultAdjustmentReason(true), AdjustmentReason::found);
  EXPECT_EQ(defaultAdjustmentReason(false), AdjustmentReason::damage);
  EXPECT_EQ(adjustmentReasonDescription(AdjustmentReason::wastage), "Expired or wasted goods");
}

}  // namespace
}  // namespace quellix
