#include "core/inventory/stock_consumption_result.h"

namespace quellix {

void StockConsumptionResult::merge(const StockConsumptionResult& later) {
  totalCost += later.totalCost;
  for (size_t i = 0; i < later.batches.size(); ++i) {
    const double taken = i < later.quantitiesTaken.size() ? later.quantitiesTaken[i] : 0.0;
    bool merged = false;
    for (size_t j = 0; j < batches.size(); ++j) {
      if (batches[j].id != later.batches[i].id) continue;
      batches[j] = later.batches[i];
      quantitiesTaken[j] += taken;
      merged = true;
      break;
    }
    if (!merged) {
      batches.push_back(later.batches[i]);
      quantitiesTaken.push_back(taken);
    }
  }
}

}  // namespace quellix
