#include "core/inventory/stock_value.h"

#include <cmath>

#include "core/inventory/inventory_service.h"
#include "core/util/json.h"
#include "core/util/money.h"

namespace quellix {

double batchValue(const StockEntry& batch, double remaining) {
  if (remaining < kOpenBatchThreshold) return 0;
  // A whole batch is worth exactly what it came in at, which may carry a share of a discount.
  if (batch.quantity > 0 && remaining >= batch.quantity) return money::roundToCents(batch.totalValue);
  if (batch.quantity > 0) return money::roundToCents(batch.totalValue * (remaining / batch.quantity));
  return money::roundToCents(remaining * batch.unitCost);
}

double drawValue(const Product& product, double quantity, const StockConsumptionResult& draw,
                 UnbatchedDraw unbatched) {
  const double left = product.currentStock - quantity;
  if (std::fabs(left) <= InventoryService::kStockTolerance) return money::roundToCents(product.stockValue);

  if (!draw.batches.empty()) {
    int64_t cents = 0;
    double batchCost = 0;
    for (size_t i = 0; i < draw.batches.size(); ++i) {
      const StockEntry& batch = draw.batches[i];
      const double taken = i < draw.quantitiesTaken.size() ? draw.quantitiesTaken[i] : 0;
      cents += money::toCents(batchValue(batch, batch.remainingQuantity + taken)) -
               money::toCents(batchValue(batch, batch.remainingQuantity));
      batchCost += taken * batch.unitCost;
    }
    // What the draw valued apart from the stored batches' own costs.
    return money::fromCents(cents + money::toCents(draw.totalCost - batchCost));
  }

  if (unbatched == UnbatchedDraw::average && product.currentStock > InventoryService::kStockTolerance &&
      product.stockValue > 0 && left > InventoryService::kStockTolerance) {
    const double valueLeft = money::roundToCents(left * (product.stockValue / product.currentStock));
    return money::roundToCents(product.stockValue - valueLeft);
  }
  return money::roundToCents(draw.totalCost);
}

std::string drawnBatchesText(const StockConsumptionResult& draw) {
  Json list = Json::array();
  for (size_t i = 0; i < draw.batches.size(); ++i) {
    const StockEntry& batch = draw.batches[i];
    const double taken = i < draw.quantitiesTaken.size() ? draw.quantitiesTaken[i] : 0;
    const double value = money::fromCents(money::toCents(batchValue(batch, batch.remainingQuantity + taken)) -
                                          money::toCents(batchValue(batch, batch.remainingQuantity)));
    Json item = Json::object();
    item["stockEntryId"] = batch.id;
    item["quantity"] = taken;
    item["value"] = value;
    list.push_back(std::move(item));
  }
  return list.dump();
}

std::optional<std::vector<DrawnBatch>> readDrawnBatches(const StockEntry& movement) {
  if (!movement.drawnBatches) return std::nullopt;
  Json list;
  try {
    list = parseJson(*movement.drawnBatches);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!list.is_array()) return std::nullopt;
  std::vector<DrawnBatch> out;
  for (const Json& item : list) {
    if (!item.is_object() || !item.contains("stockEntryId") || !item["stockEntryId"].is_number_integer() ||
        !item.contains("quantity") || !item["quantity"].is_number() || !item.contains("value") ||
        !item["value"].is_number()) {
      return std::nullopt;
    }
    out.push_back({item["stockEntryId"].get<int64_t>(), item["quantity"].get<double>(), item["value"].get<double>()});
  }
  return out;
}

}  // namespace quellix
