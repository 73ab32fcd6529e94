// Stock draws: which batches a quantity comes from and what it cost, computed without writing,
// and the write of those reductions inside the caller's transaction.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/inventory/inventory_service.h"
#include "core/inventory/stock_value.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"

namespace quellix {

namespace {

// FIFO reads the open batches oldest first, a slice at a time, so a draw that the first few
// batches cover does not load a product's whole history.
constexpr int64_t kFirstSlice = 32;

void requireFiniteQuantity(double quantity) {
  if (!std::isfinite(quantity)) throw Error("The quantity to draw must be a finite number.");
}

void requireFinitePick(const BatchPick& pick) {
  if (!std::isfinite(pick.quantity) || !std::isfinite(pick.unitCost)) {
    throw Error("The pick of batch " + pick.label() + " has no valid quantity or unit cost.");
  }
}

std::string insufficientBatch(const std::string& label) { return "Batch " + label + " no longer has sufficient stock"; }

// The batch record a pick reduces: the copy this draw already reduced, else the stored batch
// when it belongs to the product.
StockEntry* pickedBatch(db::Database& db, int64_t productId, int64_t stockEntryId, StockConsumptionResult& result,
                        std::unordered_map<int64_t, size_t>& positions) {
  if (auto it = positions.find(stockEntryId); it != positions.end()) return &result.batches[it->second];
  std::optional<StockEntry> stored = db.collection<StockEntry>().get(stockEntryId);
  if (!stored || stored->productId != productId) return nullptr;
  positions.emplace(stockEntryId, result.batches.size());
  result.batches.push_back(std::move(*stored));
  result.quantitiesTaken.push_back(0);
  return &result.batches.back();
}

// Drops the records a pick loop loaded but took nothing from.
void dropUntouched(StockConsumptionResult& result) {
  size_t kept = 0;
  for (size_t i = 0; i < result.batches.size(); ++i) {
    if (result.quantitiesTaken[i] <= 0) continue;
    if (kept != i) {
      result.batches[kept] = std::move(result.batches[i]);
      result.quantitiesTaken[kept] = result.quantitiesTaken[i];
    }
    ++kept;
  }
  result.batches.resize(kept);
  result.quantitiesTaken.resize(kept);
}

}  // namespace

Product InventoryService::requireProduct(int64_t productId) const {
  std::optional<Product> product = getProductById(productId);
  if (!product) throw Error("Product not found");
  return std::move(*product);
}

InventoryValuationMethod InventoryService::valuationMethodOf(const Product& product,
                                                             const std::optional<Organization>& organization) const {
  if (product.valuationMethodOverride) return *product.valuationMethodOverride;
  if (organization) return organization->inventoryValuationMethod;
  return InventoryValuationMethod::weightedAverage;
}

StockConsumptionResult InventoryService::calculateStockConsumption(const std::string& orgId, int64_t productId,
                                                                   double quantity) const {
  return calculateStockConsumption(orgId, productId, quantity, StockConsumptionResult{});
}

StockConsumptionResult InventoryService::calculateStockConsumption(const std::string& orgId, int64_t productId,
                                                                   double quantity,
                                                                   const StockConsumptionResult& earlier) const {
  const Product product = requireProduct(productId);
  requireFiniteQuantity(quantity);
  if (valuationMethodOf(product, storage_->getOrganization()) == InventoryValuationMethod::fifo) {
    return drawFifo(orgId, product, quantity, &earlier);
  }
  StockConsumptionResult result;
  result.totalCost = quantity * product.costPrice;
  return result;
}

StockConsumptionResult InventoryService::drawFifo(const std::string& orgId, const Product& product, double quantity,
                                                  const StockConsumptionResult* earlier) const {
  std::unordered_map<int64_t, const StockEntry*> reduced;
  if (earlier != nullptr) {
    for (const StockEntry& batch : earlier->batches) reduced[batch.id] = &batch;
  }

  StockConsumptionResult result;
  double remaining = quantity;
  auto entries = database().collection<StockEntry>();
  // A first slice covers most draws; a draw that outruns it reads all the rest at once.
  for (const bool first : {true, false}) {
    auto query = entries.filter().availableBatches(orgId, product.id);
    if (first) {
      query.limit(kFirstSlice);
    } else {
      query.offset(kFirstSlice);
    }
    std::vector<StockEntry> batches = query.findAll();
    for (StockEntry& stored : batches) {
      if (remaining <= 0) break;
      const auto seen = reduced.find(stored.id);
      StockEntry batch = seen == reduced.end() ? std::move(stored) : *seen->second;
      if (batch.remainingQuantity < kOpenBatchThreshold) continue;  // an earlier draw emptied it
      const double take = std::min(remaining, batch.remainingQuantity);
      result.totalCost += take * batch.unitCost;
      batch.remainingQuantity -= take;
      result.batches.push_back(std::move(batch));
      result.quantitiesTaken.push_back(take);
      remaining -= take;
    }
    if (remaining <= 0 || static_cast<int64_t>(batches.size()) < kFirstSlice) break;
  }
  // The batches hold less than asked: the shortfall is valued at the cost price, not refused.
  if (remaining > 0) result.totalCost += remaining * product.costPrice;
  return result;
}

std::vector<StockEntry> InventoryService::getAvailableBatches(const std::string& orgId, int64_t productId) const {
  return database().collection<StockEntry>().filter().availableBatches(orgId, productId).findAll();
}

PickedBatchDraw InventoryService::drawPickedBatches(int64_t productId, const std::vector<BatchPick>& picks,
                                                    double quantity) const {
  requireFiniteQuantity(quantity);
  for (const BatchPick& pick : picks) requireFinitePick(pick);
  PickedBatchDraw draw;
  StockConsumptionResult& result = draw.consumption;
  std::unordered_map<int64_t, size_t> positions;
  double remaining = quantity;
  for (const BatchPick& pick : picks) {
    if (remaining <= 0) break;
    StockEntry* batch = pickedBatch(database(), productId, pick.stockEntryId, result, positions);
    if (batch == nullptr || batch->remainingQuantity < kOpenBatchThreshold) continue;
    const double take = std::min({pick.quantity, batch->remainingQuantity, remaining});
    if (take <= 0) continue;
    batch->remainingQuantity -= take;
    result.quantitiesTaken[positions.at(pick.stockEntryId)] += take;
    result.totalCost += pick.unitCost * take;
    remaining -= take;
  }
  dropUntouched(result);
  draw.remaining = remaining;
  return draw;
}

StockConsumptionResult InventoryService::takePickedBatches(int64_t productId, const std::vector<BatchPick>& picks) const {
  for (const BatchPick& pick : picks) requireFinitePick(pick);
  StockConsumptionResult result;
  std::unordered_map<int64_t, size_t> positions;
  for (const BatchPick& pick : picks) {
    if (pick.quantity <= 0) continue;
    StockEntry* batch = pickedBatch(database(), productId, pick.stockEntryId, result, positions);
    // Picks of one batch add up on one record, so together they must fit in it.
    if (batch == nullptr || batch->remainingQuantity < pick.quantity - kStockTolerance) {
      throw Error(insufficientBatch(pick.label()));
    }
    batch->remainingQuantity = std::max(0.0, batch->remainingQuantity - pick.quantity);
    result.quantitiesTaken[positions.at(pick.stockEntryId)] += pick.quantity;
    result.totalCost += pick.unitCost * pick.quantity;
  }
  dropUntouched(result);
  return result;
}

void InventoryService::writeStockConsumption(const StockConsumptionResult& draw) const {
  db::Database& db = database();
  if (!db.inWriteTransaction()) throw Error("A stock draw can only be written inside a write transaction.");
  if (draw.quantitiesTaken.size() != draw.batches.size()) {
    throw Error("The stock draw is incomplete: it does not say how much it took from each batch.");
  }
  auto entries = db.collection<StockEntry>();
  for (size_t i = 0; i < draw.batches.size(); ++i) {
    const StockEntry& drawn = draw.batches[i];
    const double taken = draw.quantitiesTaken[i];
    // Subtract from the stored batch rather than store the copy read before the transaction, so
    // a reduction written meanwhile is kept, or the draw refused when the stock is gone.
    std::optional<StockEntry> stored = entries.get(drawn.id);
    if (!stored || stored->remainingQuantity < taken - kStockTolerance) {
      throw Error(insufficientBatch(drawn.batchNumber && !drawn.batchNumber->empty() ? *drawn.batchNumber
                                                                                     : std::to_string(drawn.id)));
    }
    stored->remainingQuantity = std::max(0.0, stored->remainingQuantity - taken);
    entries.put(*stored);
  }
}

double InventoryService::costOfDraw(const Product& product, double quantity, const StockConsumptionResult& draw) const {
  const bool fifo = valuationMethodOf(product, storage_->getOrganization()) == InventoryValuationMethod::fifo;
  return drawValue(product, quantity, draw, fifo ? UnbatchedDraw::costPrice : UnbatchedDraw::average);
}

}  // namespace quellix
