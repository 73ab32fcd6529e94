// Stock entering through the single-product doors: a purchase (restock) and opening stock.
#include <string>
#include <utility>

#include "core/inventory/inventory_service.h"
#include "core/inventory/posting_checks.h"
#include "core/inventory/unit_conversion.h"
#include "core/model/vendor.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"
#include "core/util/money.h"

namespace quellix {

struct InventoryService::IncomingStock {
  bool opening = false;
  std::string orgId;
  int64_t productId = 0;
  double quantity = 0;
  double unitCost = 0;
  std::optional<std::string> transactionUnit;
  std::optional<int64_t> vendorId;
  std::optional<std::string> invoiceReference;
  std::optional<std::string> batchNumber;
  std::optional<DateTime> expiryDate;
  std::optional<DateTime> manufacturingDate;
  std::optional<std::string> notes;
};

namespace {

// The running cost per base unit after `quantity` arrives at `unitCost`: the newest batch's cost
// under FIFO, else the weighted average of what was held and what arrived.
void updateCostPrice(Product& product, double quantity, double unitCost, InventoryValuationMethod method) {
  if (method == InventoryValuationMethod::fifo) {
    product.costPrice = unitCost;
    return;
  }
  const double newStock = product.currentStock + quantity;
  // A stock at or below zero (it was negative before) has no average to speak of.
  product.costPrice = newStock > InventoryService::kStockTolerance
                          ? (product.stockValue + quantity * unitCost) / newStock
                          : unitCost;
}

}  // namespace

void InventoryService::recordPurchase(const PurchaseRequest& request) {
  IncomingStock incoming;
  incoming.orgId = request.orgId;
  incoming.productId = request.productId;
  incoming.quantity = request.quantity;
  incoming.unitCost = request.unitCost;
  incoming.transactionUnit = request.transactionUnit;
  incoming.vendorId = request.vendorId;
  incoming.invoiceReference = request.invoiceReference;
  incoming.batchNumber = request.batchNumber;
  incoming.expiryDate = request.expiryDate;
  incoming.manufacturingDate = request.manufacturingDate;
  incoming.notes = request.notes;
  recordIncoming(incoming);
}

void InventoryService::recordOpeningStock(const OpeningStockRequest& request) {
  IncomingStock incoming;
  incoming.opening = true;
  incoming.orgId = request.orgId;
  incoming.productId = request.productId;
  incoming.quantity = request.quantity;
  incoming.unitCost = request.unitCost;
  incoming.transactionUnit = request.transactionUnit;
  incoming.batchNumber = request.batchNumber;
  incoming.expiryDate = request.expiryDate;
  incoming.manufacturingDate = request.manufacturingDate;
  incoming.notes = request.notes;
  recordIncoming(incoming);
}

void InventoryService::recordIncoming(const IncomingStock& in) {
  const Product product = requireProduct(in.productId);
  posting::requireFinite(in.quantity, "The quantity");
  posting::requireFinite(in.unitCost, "The unit cost");
  const DateTime now = clock_.now();
  const UnitConversion c = convertToBaseUnit(product, in.transactionUnit, in.quantity, in.unitCost);
  // The batch's value is what the journal books, in whole cents; its unit cost keeps its precision.
  const double total = money::roundToCents(c.total);

  StockEntry entry;
  entry.orgId = in.orgId;
  entry.productId = product.id;
  entry.type = in.opening ? StockEntryType::openingStock : StockEntryType::purchase;
  entry.quantity = c.baseQuantity;
  entry.remainingQuantity = c.baseQuantity;  // a new open batch
  entry.unitCost = c.baseUnitCost;
  entry.totalValue = total;
  entry.transactionUnit = c.unit;
  entry.transactionQuantity = in.quantity;
  entry.transactionUnitCost = in.unitCost;
  if (!in.opening) {
    entry.referenceId = in.invoiceReference;
    entry.referenceType = "purchase";
  }
  entry.batchNumber = in.batchNumber;
  entry.expiryDate = in.expiryDate;
  entry.manufacturingDate = in.manufacturingDate;
  entry.date = now;
  entry.notes = in.notes;
  entry.createdAt = now;

  const Ledger inventory = inventoryLedger(in.orgId);
  Ledger creditLedger;
  std::optional<Vendor> vendor;
  std::string creditDescription;
  if (in.opening) {
    creditLedger = openingBalanceEquityLedger(in.orgId);
    creditDescription = "Opening stock equity";
  } else if (in.vendorId) {
    vendor = database().collection<Vendor>().get(*in.vendorId);
    if (!vendor || !vendor->ledgerId) {
      creditLedger = accountsPayableLedger(in.orgId);
    } else {
      creditLedger = partyLedger(*vendor->ledgerId, "vendor", vendor->name);
    }
    creditDescription = "Purchase on credit from " + (vendor ? vendor->name : "Vendor #" + std::to_string(*in.vendorId));
  } else {
    creditLedger = cashLedger(in.orgId);
    creditDescription = "Cash purchase";
  }

  const std::string ms = std::to_string(now.millisecondsSinceEpoch());
  const std::string what = product.name + " - " + quantityText(product, c);
  JournalEntry journal = in.opening
                             ? journalEntry(in.orgId, now, now, "OP-" + ms, "Opening Stock: " + what, total, true)
                             : journalEntry(in.orgId, now, now, "PUR-" + ms, "Purchase: " + what, total, true);
  journal.lines = {posting::debit(inventory.id, total, (in.opening ? "Opening stock: " : "Purchase: ") + product.name),
                   posting::credit(creditLedger.id, total, creditDescription)};
  const InventoryValuationMethod method = valuationMethodOf(product, storage_->getOrganization());

  db::Database& db = database();
  db.write([&] {
    storeEntryAndMoveLedgers(db, journal);
    // A vendor with a ledger of its own follows that ledger; one without keeps its own balance.
    if (vendor) {
      auto vendors = db.collection<Vendor>();
      if (std::optional<Vendor> stored = vendors.get(vendor->id)) {
        if (!stored->ledgerId) stored->currentBalance += total;
        stored->updatedAt = now;
        vendors.put(*stored);
      }
    }
    entry.journalEntryId = journal.id;

    auto products = db.collection<Product>();
    std::optional<Product> current = products.get(product.id);
    if (!current) throw Error("Product not found");
    updateCostPrice(*current, c.baseQuantity, c.baseUnitCost, method);
    current->currentStock += c.baseQuantity;
    current->stockValue += total;
    current->updatedAt = now;
    entry.runningStock = current->currentStock;
    entry.runningStockValue = current->stockValue;
    posting::requireFiniteFigures(*current, entry);
    products.put(*current);
    db.collection<StockEntry>().put(entry);
  });
}

}  // namespace quellix
