// Sales returns (goods back in from a customer) and purchase returns (goods back out to a vendor).
#include <algorithm>
#include <cmath>
#include <string>

#include "core/accounting/well_known_accounts.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/posting_checks.h"
#include "core/inventory/stock_value.h"
#include "core/model/customer.h"
#include "core/model/vendor.h"
#include "core/util/error.h"
#include "core/util/money.h"
#include "core/util/number_text.h"

namespace quellix {

namespace {

void requireReturnQuantity(double quantity) {
  posting::requireFinite(quantity, "The return quantity");
  if (quantity <= 0) throw Error("The return quantity must be greater than 0.");
}

}  // namespace

void InventoryService::recordSalesReturn(const SalesReturnRequest& request) {
  const Product product = requireProduct(request.productId);
  const double q = request.quantity;
  requireReturnQuantity(q);
  posting::requireFinite(request.refundAmount, "The refund amount");
  if (request.restockUnitCost) posting::requireFinite(*request.restockUnitCost, "The restock unit cost");
  // Posted amounts are whole cents; the restock's unit cost keeps its precision.
  const double refund = money::roundToCents(request.refundAmount);
  const DateTime now = clock_.now();
  const std::string ms = std::to_string(now.millisecondsSinceEpoch());

  const double restockUnitCost = request.restockUnitCost.value_or(product.costPrice);
  const double restockValue = money::roundToCents(q * restockUnitCost);

  StockEntry entry;
  entry.orgId = request.orgId;
  entry.productId = product.id;
  entry.type = StockEntryType::returnIn;
  entry.quantity = q;
  entry.remainingQuantity = q;  // the goods come back as a new open batch
  entry.unitCost = restockUnitCost;
  entry.totalValue = restockValue;
  entry.transactionUnit = product.unit;
  entry.transactionQuantity = q;
  entry.transactionUnitCost = posting::perUnit(refund, q);
  entry.referenceId = request.invoiceReference;
  entry.referenceType = "sales_return";
  entry.date = now;
  entry.notes = request.notes;
  entry.createdAt = now;

  const Ledger inventory = inventoryLedger(request.orgId);
  const Ledger cogs = cogsLedger(request.orgId);
  const Ledger salesReturns = salesReturnLedger(request.orgId);
  const bool onAccount = request.settleOnAccount && request.customerId.has_value();
  std::optional<Customer> customer;
  Ledger settlement;
  if (onAccount) {
    customer = database().collection<Customer>().get(*request.customerId);
    settlement = customer && customer->ledgerId ? partyLedger(*customer->ledgerId, "customer", customer->name)
                                                : accountsReceivableLedger(request.orgId);
  } else {
    settlement = cashLedger(request.orgId);
  }

  JournalEntry creditNote =
      journalEntry(request.orgId, now, now, "CN-" + ms,
                   "Sales Return: " + product.name + " - " + shortestDoubleText(q) + " " + product.unit, refund, true);
  creditNote.lines = {posting::debit(salesReturns.id, refund, "Sales Return"),
                      posting::credit(settlement.id, refund, "Refund/Credit to Customer")};
  JournalEntry restock = journalEntry(request.orgId, now, now, "SR-STK-" + ms,
                                      "Restock from Return: " + product.name, restockValue, true);
  restock.lines = {posting::debit(inventory.id, restockValue, "Inventory Restock"),
                   posting::credit(cogs.id, restockValue, "COGS Reversal")};

  db::Database& db = database();
  db.write([&] {
    storeEntryAndMoveLedgers(db, creditNote);
    storeEntryAndMoveLedgers(db, restock);
    entry.journalEntryId = creditNote.id;

    auto products = db.collection<Product>();
    std::optional<Product> current = products.get(product.id);
    if (!current) throw Error("Product not found");
    const double newStock = current->currentStock + q;
    const double newValue = current->stockValue + restockValue;
    // Whatever the valuation method, the returned goods re-price the stock on hand; a stock still
    // at or below zero keeps its cost price.
    if (newStock > kStockTolerance) current->costPrice = newValue / newStock;
    current->currentStock = newStock;
    current->stockValue = newValue;
    current->updatedAt = now;
    entry.runningStock = newStock;
    entry.runningStockValue = newValue;
    posting::requireFiniteFigures(*current, entry);
    products.put(*current);
    db.collection<StockEntry>().put(entry);

    // A customer with a ledger of its own follows that ledger; one without keeps its own balance.
    if (customer && !customer->ledgerId) {
      auto customers = db.collection<Customer>();
      if (std::optional<Customer> stored = customers.get(customer->id)) {
        stored->currentBalance -= refund;
        customers.put(*stored);
      }
    }
  });
}

void InventoryService::recordPurchaseReturn(const PurchaseReturnRequest& request) {
  const Product product = requireProduct(request.productId);
  const double q = request.quantity;
  requireReturnQuantity(q);
  posting::requireFinite(request.refundAmount, "The refund amount");
  const double refund = money::roundToCents(request.refundAmount);
  const DateTime now = clock_.now();
  const std::string ms = std::to_string(now.millisecondsSinceEpoch());

  if (product.currentStock < q - kStockTolerance) throw Error("Insufficient stock to return.");

  StockConsumptionResult draw;
  if (request.batchPicks.empty()) {
    draw = calculateStockConsumption(request.orgId, product.id, q);
  } else {
    PickedBatchDraw picked = drawPickedBatches(product.id, request.batchPicks, q);
    draw = std::move(picked.consumption);
    // What the picks did not cover comes from the batches as the picks left them.
    if (picked.remaining > kStockTolerance) {
      draw.merge(calculateStockConsumption(request.orgId, product.id, picked.remaining, draw));
    }
  }
  // "Inventory" is credited, and the stock's value falls by, the drawn cost in whole cents, so the
  // two stay equal.
  const double drawnCost = costOfDraw(product, q, draw);

  StockEntry entry;
  entry.orgId = request.orgId;
  entry.productId = product.id;
  entry.type = StockEntryType::returnOut;
  entry.quantity = -q;
  entry.remainingQuantity = 0;
  entry.unitCost = posting::perUnit(draw.totalCost, q);  // keeps the draw's precision
  entry.totalValue = -drawnCost;
  // A void of the invoice this return names undoes it on the very batches it drew from.
  entry.drawnBatches = drawnBatchesText(draw);
  entry.transactionUnit = product.unit;
  entry.transactionQuantity = q;
  entry.transactionUnitCost = posting::perUnit(refund, q);
  entry.referenceId = request.invoiceReference;
  entry.referenceType = "purchase_return";
  entry.date = now;
  entry.notes = request.notes;
  entry.createdAt = now;

  const Ledger inventory = inventoryLedger(request.orgId);
  const bool onAccount = request.settleOnAccount && request.vendorId.has_value();
  std::optional<Vendor> vendor;
  Ledger settlement;
  if (onAccount) {
    vendor = database().collection<Vendor>().get(*request.vendorId);
    settlement = vendor && vendor->ledgerId ? partyLedger(*vendor->ledgerId, "vendor", vendor->name)
                                            : accountsPayableLedger(request.orgId);
  } else {
    settlement = cashLedger(request.orgId);
  }

  JournalEntry debitNote = journalEntry(request.orgId, now, now, "DN-" + ms,
                                        "Purchase Return: " + product.name + " - " + shortestDoubleText(q) + " " +
                                            product.unit,
                                        std::max(refund, drawnCost), true);
  debitNote.lines = {posting::debit(settlement.id, refund, "Refund/Credit from Vendor"),
                     drawnCost < 0 ? posting::debit(inventory.id, -drawnCost, "Inventory Return")
                                   : posting::credit(inventory.id, drawnCost, "Inventory Return")};
  // Both sides are whole cents: any difference left is a gain or a loss, and the entry balances.
  const double difference = money::roundToCents(refund - drawnCost);
  if (difference != 0) {
    if (difference > 0) {
      const Ledger gain = ledgerByName(request.orgId, accounts::kGainOnPurchaseReturn, "Other Income");
      debitNote.lines.push_back(posting::credit(gain.id, difference, "Gain on Return"));
    } else {
      const Ledger loss = ledgerByName(request.orgId, accounts::kLossOnPurchaseReturn, accounts::kExpenses);
      debitNote.lines.push_back(posting::debit(loss.id, -difference, "Loss on Return"));
    }
  }

  db::Database& db = database();
  db.write([&] {
    if (!draw.batches.empty()) writeStockConsumption(draw);
    storeEntryAndMoveLedgers(db, debitNote);
    entry.journalEntryId = debitNote.id;

    auto products = db.collection<Product>();
    std::optional<Product> current = products.get(product.id);
    if (!current) throw Error("Product not found");
    current->currentStock -= q;
    current->stockValue -= drawnCost;
    current->updatedAt = now;
    entry.runningStock = current->currentStock;
    entry.runningStockValue = current->stockValue;
    posting::requireFiniteFigures(*current, entry);
    products.put(*current);
    db.collection<StockEntry>().put(entry);

    // A vendor with a ledger of its own follows that ledger; one without keeps its own balance.
    if (vendor && !vendor->ledgerId) {
      auto vendors = db.collection<Vendor>();
      if (std::optional<Vendor> stored = vendors.get(vendor->id)) {
        stored->currentBalance -= refund;
        vendors.put(*stored);
      }
    }
  });
}

}  // namespace quellix
