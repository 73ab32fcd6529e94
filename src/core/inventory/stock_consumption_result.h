#pragma once

#include <vector>

#include "core/model/stock_entry.h"

namespace quellix {

// The store's real-number tolerance: a batch holding less than this is empty, and one holding this
// or more is open.
inline constexpr double kOpenBatchThreshold = 0.00001;

// What a stock draw costs and which batches it reduced. Computed before the caller's write
// transaction and stored inside it with `InventoryService::writeStockConsumption`; until then
// nothing is stored, so an abandoned draw changes nothing.
struct StockConsumptionResult {
  // The cost of the whole quantity drawn.
  double totalCost = 0;
  // The reduced batches in the order drawn, `remainingQuantity` already lowered in memory; at
  // most one record per batch. Empty under weighted average.
  std::vector<StockEntry> batches;
  // How much the draw took from each batch, in step with `batches`. The write applies these to
  // the stored batches, so a change stored meanwhile is never overwritten.
  std::vector<double> quantitiesTaken;

  // Adds a later draw of the same operation: costs add up, and a batch both draws reached ends
  // as one record carrying both reductions. The later draw must have seen this one's reductions
  // (pass this result as `earlier` to `calculateStockConsumption`).
  void merge(const StockConsumptionResult& later);
};

}  // namespace quellix
