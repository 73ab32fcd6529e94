/*
 * Derives cost, batch and expiry figures from a product and its stock entries; the functions keep
 * no state, so each result depends only on the arguments.
 */
#include "core/screens/inventory/product_detail_figures.h"

#include "core/util/number_text.h"

namespace quellix {

double ProductDetailFigures::latestCost(const Product& product, const std::vector<StockEntry>& entries) {
  // One pass keeps the best match so far, so the entries may come in any order.
  const StockEntry* latest = nullptr;
  for (const StockEntry& entry : entries) {
    if (entry.type != StockEntryType::purchase && entry.type != StockEntryType::openingStock) continue;
    // Equal dates: the later id was stored later, so it is the newer cost.
    if (latest == nullptr || entry.date > latest->date || (entry.date == latest->date && entry.id > latest->id)) {
      latest = &entry;
    }
  }
  return latest ? latest->unitCost : product.costPrice;
}

std::vector<StockEntry> ProductDetailFigures::batches(const std::vector<StockEntry>& entries) {
  std::vector<StockEntry> out;
  for (const StockEntry& entry : entries) {
    if (entry.remainingQuantity > 0) out.push_back(entry);
  }
  return out;
}

bool ProductDetailFigures::isBatchMarked(const Product& product, const DateTime& expiry, const DateTime& now) {
  // With 7 alert days, 7 days and 23 hours left divides to 7 and is marked; 8 full days is not.
  const int64_t days = now.microsecondsUntil(expiry) / DateTime::kMicrosPerDay;
  return days <= product.expiryAlertDays;
}

std::string ProductDetailFigures::quantityText(double quantity, const std::string& unit) {
  return fixedDoubleText(quantity, 1) + " " + unit;
}

}  // namespace quellix
