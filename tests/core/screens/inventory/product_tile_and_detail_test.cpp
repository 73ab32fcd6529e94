/*
 * Checks the texts and figures derived for a product's list tile and its detail page, all computed
 * from values passed in, with no database. The tile part covers the stock text, the low stock mark
 * and the initial. The detail part works on a list of stock entries: it picks the latest cost,
 * keeps the entries that still hold stock, and marks expiry dates against a given time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screens/inventory/product_detail_figures.h"
#include "core/screens/inventory/product_tile_text.h"

namespace quellix {
namespace {

Product tileProduct(std::string name, double stock, double alert) {
  Product p;
  p.name = std::move(name);
  p.sku = "SKU-1";
  p.unit = "pcs";
  p.currentStock = stock;
  p.lowStockAlert = alert;
  // The fallback for latestCost. It differs from all the unit costs used below, so a result of 7.5
  // shows that no entry was used.
  p.costPrice = 7.5;
  return p;
}

TEST(ProductTileTextTest, SubtitleStockFormAndLowStockMark) {
  struct Case {
    double stock;
    double alert;
    std::string stockText;
    bool low;
  };
  // Stock counts as low when it is at or below the alert level: 10 at 10 is low, 10.5 at 10 is
  // not, and 0 at 0 is. In the text a whole number gets ".0", a fraction keeps its digits, and
  // 1e21 switches to exponent form.
  const std::vector<Case> cases = {
      {10, 10, "10.0", true},  {10.5, 10, "10.5", false}, {0, 0, "0.0", true},      {-2, 0, "-2.0", true},
      {7, 5, "7.0", false},    {1.333, 0, "1.333", false}, {0.125, 1, "0.125", true}, {1e21, 10, "1e+21", false},
  };
  for (const Case& c : cases) {
    const ProductTileText text = ProductTileText::of(tileProduct("Rice", c.stock, c.alert));
    EXPECT_EQ(text.subtitle, "SKU: SKU-1 \u2022 Stock: " + c.stockText + " pcs") << c.stock;
    EXPECT_EQ(text.lowStock, c.low) << c.stock << " at " << c.alert;
  }
}

TEST(ProductTileTextTest, InitialIsTheFirstCharacterUpperCased) {
  EXPECT_EQ(ProductTileText::of(tileProduct("apple", 1, 0)).initials, "A");
  // Upper-casing has to work on whole characters, not bytes, since "é" takes two bytes in UTF-8.
  // Devanagari has no case, so its first letter is returned as it is.
  EXPECT_EQ(ProductTileText::of(tileProduct("élan", 1, 0)).initials, "É");
  EXPECT_EQ(ProductTileText::of(tileProduct("चामल", 1, 0)).initials, "च");
  EXPECT_EQ(ProductTileText::of(tileProduct("", 1, 0)).initials, "?");
}

StockEntry detailEntry(int64_t id, StockEntryType type, int day, double unitCost, double remaining) {
  StockEntry e;
  e.id = id;
  e.type = type;
  e.date = DateTime::utc(2026, 3, day);
  e.unitCost = unitCost;
  e.remainingQuantity = remaining;
  return e;
}

TEST(ProductDetailFiguresTest, LatestCostComesFromTheNewestPurchaseOrOpeningStock) {
  const Product product = tileProduct("Rice", 5, 10);
  // Newest first, as the provider gives them.
  const std::vector<StockEntry> bought = {
      detailEntry(4, StockEntryType::adjustment, 9, 99, 0),
      detailEntry(3, StockEntryType::returnIn, 7, 55, 2),
      detailEntry(2, StockEntryType::openingStock, 5, 12, 0),  // used up, still the latest cost
      detailEntry(1, StockEntryType::purchase, 1, 10, 3),
  };
  // The adjustment at 99 and the return at 55 are newer but do not set the cost. Of the rest, the
  // opening stock of day 5 is newer than the purchase of day 1, so 12 wins over 10.
  EXPECT_DOUBLE_EQ(ProductDetailFigures::latestCost(product, bought), 12);
  EXPECT_DOUBLE_EQ(ProductDetailFigures::latestCost(product, {}), 7.5);
  const std::vector<StockEntry> noPurchase = {detailEntry(2, StockEntryType::sale, 5, 3, 0),
                                              detailEntry(1, StockEntryType::adjustment, 1, 4, 0)};
  EXPECT_DOUBLE_EQ(ProductDetailFigures::latestCost(product, noPurchase), 7.5);
  // Same date: the one stored later.
  const std::vector<StockEntry> sameDay = {detailEntry(5, StockEntryType::purchase, 5, 11, 1),
                                           detailEntry(6, StockEntryType::purchase, 5, 13, 1)};
  // Entry 6 comes second in the list but has the higher id, so on equal dates the id decides and
  // not the position.
  EXPECT_DOUBLE_EQ(ProductDetailFigures::latestCost(product, sameDay), 13);
}

TEST(ProductDetailFiguresTest, BatchesAreTheEntriesThatStillHoldStock) {
  const std::vector<StockEntry> entries = {detailEntry(3, StockEntryType::purchase, 9, 1, 2.46),
                                           detailEntry(2, StockEntryType::purchase, 5, 1, 0),
                                           detailEntry(1, StockEntryType::openingStock, 1, 1, 4)};
  // Entry 2 has nothing left and drops out, and the others keep the order they were given in.
  const std::vector<StockEntry> batches = ProductDetailFigures::batches(entries);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].id, 3);
  EXPECT_EQ(batches[1].id, 1);
  // Quantities are rounded to one decimal for display, so 2.46 reads as 2.5.
  EXPECT_EQ(ProductDetailFigures::quantityText(2.46, "pcs"), "2.5 pcs");
  EXPECT_EQ(ProductDetailFigures::quantityText(12, "kg"), "12.0 kg");
}

TEST(ProductDetailFiguresTest, ExpiryMarkingByWholeDaysTruncated) {
  const DateTime now = DateTime::utc(2026, 3, 10, 12);
  constexpr int64_t hour = DateTime::kMicrosPerHour;
  struct Case {
    int64_t alertDays;
    int64_t hoursAway;
    bool marked;
  };
  // The hours left are cut to whole days and marked when that is no more than alertDays. 30 * 24 +
  // 20 hours is 30 days and a part, which counts as 30 and is marked, while 31 full days are not.
  // With 0 alert days, 20 hours count as 0 and are marked, but 30 hours count as 1. Dates already
  // past give negative days and are marked.
  const std::vector<Case> cases = {
      {30, 30 * 24 + 20, true}, {30, 31 * 24, false}, {0, 20, true}, {0, 30, false}, {0, -24, true}, {5, -500, true},
  };
  for (const Case& c : cases) {
    Product product = tileProduct("Milk", 1, 0);
    product.expiryAlertDays = c.alertDays;
    const DateTime expiry = now.addMicroseconds(c.hoursAway * hour);
    EXPECT_EQ(ProductDetailFigures::isBatchMarked(product, expiry, now), c.marked) << c.alertDays << "/" << c.hoursAway;
  }
  // The same inclusive limit as on the tile, so the list and the detail page agree.
  EXPECT_TRUE(ProductDetailFigures::isStockLow(tileProduct("x", 10, 10)));
  EXPECT_TRUE(ProductDetailFigures::isStockLow(tileProduct("x", 0, 0)));
  EXPECT_FALSE(ProductDetailFigures::isStockLow(tileProduct("x", 10.5, 10)));
}

}  // namespace
}  // namespace quellix
