#pragma once

#include <string>
#include <vector>

#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/util/date_time.h"

namespace quellix {

// What the product detail dialog shows beside the product's own fields: the latest purchase
// cost, the batches that still hold stock and which of them are near or past expiry.
class ProductDetailFigures {
 public:
  // The unit cost of the newest purchase or opening stock (by date; among equal dates the one
  // stored last), else the product's cost price. Other incoming entries (returns, adjustments)
  // never count: their cost is not a purchase price.
  static double latestCost(const Product& product, const std::vector<StockEntry>& entries);
  // The entries holding stock (remaining quantity above 0), in the order given.
  static std::vector<StockEntry> batches(const std::vector<StockEntry>& entries);
  // Whole days to the expiry, truncated toward zero, at or below the product's alert days; so a
  // batch past its expiry is always marked.
  static bool isBatchMarked(const Product& product, const DateTime& expiry, const DateTime& now);
  // The stock figure's colour rule: error colour at or below the alert level.
  static bool isStockLow(const Product& product) { return product.currentStock <= product.lowStockAlert; }
  // A quantity with one decimal and the unit: "12.0 pcs".
  static std::string quantityText(double quantity, const std::string& unit);
};

}  // namespace quellix
