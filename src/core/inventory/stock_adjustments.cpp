// Stock adjustments: found goods booked as a gain, shrinkage booked as a loss.
#include <cmath>
#include <string>

#include "core/accounting/well_known_accounts.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/posting_checks.h"
#include "core/inventory/stock_value.h"
#include "core/util/error.h"
#include "core/util/money.h"

namespace quellix {

void InventoryService::recordAdjustment(const AdjustmentRequest& request) {
  const Product product = requireProduct(request.productId);
  const double q = request.quantity;
  posting::requireFinite(q, "The adjustment quantity");
  // Nothing moves, so nothing is booked: not even the ledgers an adjustment would create.
  if (q == 0) return;
  const bool increase = q > 0;
  const double magnitude = std::fabs(q);
  const DateTime now = clock_.now();

  const Ledger inventory = inventoryLedger(request.orgId);

  // The value of one unit on hand; without stock or value to average, the cost price.
  double averageUnitCost = product.currentStock > kStockTolerance && product.stockValue > 0
                               ? product.stockValue / product.currentStock
                               : product.costPrice;
  if (!(averageUnitCost > 0)) averageUnitCost = product.costPrice;

  double value = magnitude * averageUnitCost;
  double unitCost = averageUnitCost;
  StockConsumptionResult draw;
  if (!increase) {
    if (!request.batchPicks.empty()) {
      PickedBatchDraw picked = drawPickedBatches(product.id, request.batchPicks, magnitude);
      draw = std::move(picked.consumption);
      // What the picks did not cover is valued at the average, not drawn from any batch.
      if (picked.remaining > kStockTolerance) draw.totalCost += picked.remaining * averageUnitCost;
    } else {
      draw.totalCost = value;
    }
    // A decrease takes value as every draw does, so the last units take what is left.
    value = drawValue(product, magnitude, draw, UnbatchedDraw::average);
    if (!request.batchPicks.empty()) unitCost = value / magnitude;
  }

  // Booked, and moved on the stock's value, in whole cents; the unit cost keeps its precision.
  value = money::roundToCents(value);

  const std::string voucher = "ADJ-" + std::to_string(request.adjustmentDate.millisecondsSinceEpoch());
  // Adjustments carry no creator.
  JournalEntry journal =
      journalEntry(request.orgId, request.adjustmentDate, now, voucher,
                   "Stock Adjustment for " + product.name + " (" + request.reason + ")", value, false);
  if (increase) {
    const Ledger gain = ledgerByName(request.orgId, accounts::kInventoryAdjustmentGain, "Indirect Incomes");
    journal.lines = {posting::debit(inventory.id, value, "Stock addition"),
                     posting::credit(gain.id, value, "Adjustment Gain: " + request.reason)};
  } else {
    const Ledger shrinkage = ledgerByName(request.orgId, accounts::kInventoryShrinkage, "Direct Expenses");
    journal.lines = {posting::debit(shrinkage.id, value, "Shrinkage: " + request.reason),
                     posting::credit(inventory.id, value, "Stock reduction")};
    // The last units of goods valued below zero take that value out: the sides change places.
    if (value < 0) {
      journal.totalAmount = -value;
      journal.lines = {posting::credit(shrinkage.id, -value, "Shrinkage: " + request.reason),
                       posting::debit(inventory.id, -value, "Stock reduction")};
    }
  }

  StockEntry entry;
  entry.orgId = request.orgId;
  entry.productId = product.id;
  entry.type = StockEntryType::adjustment;
  entry.quantity = q;
  entry.remainingQuantity = 0;  // an adjustment never creates a batch
  entry.unitCost = unitCost;
  entry.totalValue = value;
  entry.transactionUnit = product.unit;
  entry.referenceId = voucher;
  entry.date = request.adjustmentDate;
  entry.notes = request.reason + ": " + request.note;
  entry.createdAt = now;

  db::Database& db = database();
  db.write([&] {
    if (!draw.batches.empty()) writeStockConsumption(draw);
    storeEntryAndMoveLedgers(db, journal);
    entry.journalEntryId = journal.id;

    auto products = db.collection<Product>();
    std::optional<Product> current = products.get(product.id);
    if (!current) throw Error("Product not found");
    current->currentStock += q;
    // The value moves by exactly what the journal booked to Inventory.
    current->stockValue += increase ? value : -value;
    current->updatedAt = now;
    entry.runningStock = current->currentStock;
    entry.runningStockValue = current->stockValue;
    posting::requireFiniteFigures(*current, entry);
    products.put(*current);
    db.collection<StockEntry>().put(entry);
  });
}

}  // namespace quellix
