#pragma once

#include "core/inventory/stock_consumption_result.h"

namespace quellix {

// What a draw over picked batches took, and what the picks did not cover.
struct PickedBatchDraw {
  StockConsumptionResult consumption;
  // Base units still to draw or value; the caller drops 0.001 or less.
  double remaining = 0;
};

}  // namespace quellix
