#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/inventory/stock_consumption_result.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"

namespace quellix {

// The value of a product's goods is written in one way by every movement that takes goods out: a
// draw costs the stock value less the value of what it leaves, so a product's value never parts
// from its goods and rounding to cents never piles up over many draws.

// What `remaining` units of a batch are worth in cents: the value the batch came in at, in
// proportion to what is left. Nothing once the batch holds less than the open-batch threshold.
double batchValue(const StockEntry& batch, double remaining);

// How a draw that reduced no batch is valued.
enum class UnbatchedDraw {
  // At the cost price (FIFO beyond its batches).
  costPrice,
  // At the average of the stock on hand when there is stock and value to average (weighted
  // average, and stock decreases that name no batch).
  average,
};

// The cents a draw of `quantity` base units takes from `product` (as it stands before the draw):
// - a draw that leaves no stock takes the whole stock value;
// - a draw from batches takes what those batches lose in value, plus what the draw valued apart
//   from the batches (a shortfall at the cost price, an unpicked remainder at the average);
// - otherwise the stock value less the value of what is left at the average, or the draw's own
//   cost where there is nothing to average.
double drawValue(const Product& product, double quantity, const StockConsumptionResult& draw, UnbatchedDraw unbatched);

// One batch an outgoing movement reduced, as that movement stores it.
struct DrawnBatch {
  int64_t stockEntryId = 0;
  double quantity = 0;  // base units taken from it
  double value = 0;     // the cents of value it lost
};

// The record of a draw for its movement's `drawnBatches`.
std::string drawnBatchesText(const StockConsumptionResult& draw);
// Reads a movement's `drawnBatches`; nothing when the movement kept none or the text is not one.
std::optional<std::vector<DrawnBatch>> readDrawnBatches(const StockEntry& movement);

}  // namespace quellix
