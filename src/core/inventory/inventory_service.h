#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/batch_pick.h"
#include "core/inventory/expiring_stock_item.h"
#include "core/inventory/picked_batch_draw.h"
#include "core/inventory/stock_consumption_result.h"
#include "core/inventory/stock_requests.h"
#include "core/model/enums.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/model/organization.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/util/clock.h"

namespace quellix {

class AccountingService;
class AuthService;
class LocalStorageService;
class ProductRepository;

namespace db {
class Database;
}

// The stock engine: product writes and queries, stock draws by FIFO, weighted average or picked
// batches, and the single-product stock postings (purchase, opening stock, both returns,
// adjustments), each of which writes its stock entry, journal entry, ledger balances, party
// balance and product figures itself in one write transaction. It keeps no state between calls.
//
// Drawing stock, for a caller that writes a document of its own (a sale, a void):
//
//   // 1. Before the transaction: compute and verify every draw. Nothing is stored yet.
//   StockConsumptionResult draw = inventory.takePickedBatches(productId, picks);       // picked
//   draw.merge(inventory.calculateStockConsumption(orgId, productId, rest, draw));     // FIFO / average
//   // 2. Inside the one write transaction of the document:
//   db.write([&] {
//     ...store the document and its journal entries...
//     inventory.writeStockConsumption(draw);  // applies each batch's reduction to the stored batch
//     ...lower the product's stock by the quantity and its value by draw.totalCost...
//   });
//
// `calculateStockConsumption` with an earlier result sees that result's reductions, so picks and
// the FIFO remainder never take the same stock twice, and `merge` keeps one record per batch.
// `writeStockConsumption` re-reads each batch and subtracts what the draw took, refusing (and so
// abandoning the transaction) when the batch no longer holds it.
class InventoryService {
 public:
  static constexpr int64_t kProductPageSize = 30;
  static constexpr int64_t kHistoryPageSize = 50;
  // Stock quantities closer than this are equal.
  static constexpr double kStockTolerance = 0.001;

  // `auth` may be null: postings are then attributed to "System".
  InventoryService(std::shared_ptr<LocalStorageService> storage, std::shared_ptr<AccountingService> accounting,
                   std::shared_ptr<ProductRepository> products, std::shared_ptr<const AuthService> auth,
                   const Clock& clock);

  // --- Products ---

  // Stores a new product stamped as created now and waiting for upload, with a fresh sync id
  // unless it has one. A second product with the same SKU in the organisation is refused, and so
  // is a selling or cost price that is not a finite number of zero or more (`priceRefusal`).
  Product createProduct(Product product);
  // Why a product's prices cannot be stored, in the product form's words, or nothing: the one
  // check of every door that stores a product (`productPriceRefusal`).
  static std::optional<std::string> priceRefusal(const Product& product);
  // Stores the product as given, stamped as changed now and waiting for upload. Prices are
  // checked as on creation.
  void updateProduct(Product& product);
  // Reads the product afresh inside one write transaction, lets `change` set the fields it owns
  // and stores it stamped like updateProduct, so stock, value and cost posted by a sale or a
  // purchase since the caller read the product stay. Throws "Product not found", and the price
  // check's sentence when the changed product fails it (nothing is stored then).
  Product updateProductFields(int64_t productId, const std::function<void(Product&)>& change);

  std::optional<Product> getProductById(int64_t id) const;
  // Exact, case-sensitive; active or not.
  std::optional<Product> getProductBySku(const std::string& orgId, const std::string& sku) const;
  // Active products by name.
  std::vector<Product> getProducts(const std::string& orgId) const;
  // A non-empty search matches name, SKU or brand, ignoring letter case.
  int64_t getProductsCount(const std::string& orgId, const std::optional<std::string>& search) const;
  // Page `page` (from 1) of 30 active products by name.
  std::vector<Product> getProductsPaginated(const std::string& orgId, int64_t page,
                                            const std::optional<std::string>& search) const;
  // Active products whose stock is at or under a threshold above 0, in storage order.
  std::vector<Product> getLowStockProducts(const std::string& orgId) const;
  // The number of products `getLowStockProducts` lists, without loading them.
  int64_t getLowStockCount(const std::string& orgId) const;
  // The book value of the active products' stock.
  double getTotalInventoryValue(const std::string& orgId) const;
  // Batches still holding stock whose expiry is within their product's alert days, or past.
  std::vector<ExpiringStockItem> getExpiringProducts(const std::string& orgId) const;
  // The number of items `getExpiringProducts` lists, without loading them.
  int64_t getExpiringCount(const std::string& orgId) const;

  // Every movement of the product, newest first.
  std::vector<StockEntry> getStockEntries(const std::string& orgId, int64_t productId) const;
  int64_t getStockEntriesCount(const StockHistoryFilter& filter) const;
  // Page `page` (from 1) of 50 movements, newest first.
  std::vector<StockEntry> getStockEntriesPaginated(const StockHistoryFilter& filter, int64_t page) const;

  // --- Stock draws (compute before the transaction, write inside it) ---

  // The product's override, else the organisation's method; weighted average without either.
  InventoryValuationMethod valuationMethodOf(const Product& product,
                                             const std::optional<Organization>& organization) const;
  // Draws `quantity` base units by the product's method. FIFO takes the open batches oldest
  // first and values any shortfall at the cost price; weighted average values the quantity at
  // the cost price and touches no batch. Writes nothing. Throws "Product not found".
  StockConsumptionResult calculateStockConsumption(const std::string& orgId, int64_t productId,
                                                   double quantity) const;
  // The same draw as if `earlier` (a draw of the same operation) were already stored.
  StockConsumptionResult calculateStockConsumption(const std::string& orgId, int64_t productId, double quantity,
                                                   const StockConsumptionResult& earlier) const;
  // The product's batches that still hold stock, oldest first: what a batch picker offers.
  std::vector<StockEntry> getAvailableBatches(const std::string& orgId, int64_t productId) const;
  // Takes up to `quantity` from the picked batches of the product in order, each pick valued at
  // its own unit cost. A pick whose batch is gone, empty or another product's is skipped, and
  // what it asked for stays in `remaining`. Writes nothing.
  PickedBatchDraw drawPickedBatches(int64_t productId, const std::vector<BatchPick>& picks, double quantity) const;
  // Takes exactly what each pick asks (a sale's picks): throws "Batch <number> no longer has
  // sufficient stock" when a batch is gone or holds less than the picks of it together ask.
  StockConsumptionResult takePickedBatches(int64_t productId, const std::vector<BatchPick>& picks) const;
  // Stores a draw's batch reductions inside the caller's write transaction (throws when none is
  // open). Each batch is read again and lowered by what the draw took from it.
  void writeStockConsumption(const StockConsumptionResult& draw) const;
  // The cents a draw of `quantity` takes from the product's stock value (the product as it
  // stands before the draw): every movement that takes goods out lowers the value by this, so
  // the value follows the goods (see stock_value.h). A draw that reduced no batch is valued at
  // the average under weighted average and at the cost price under FIFO.
  double costOfDraw(const Product& product, double quantity, const StockConsumptionResult& draw) const;

  // --- Stock postings (each one write transaction) ---

  void recordPurchase(const PurchaseRequest& request);
  void recordOpeningStock(const OpeningStockRequest& request);
  void recordSalesReturn(const SalesReturnRequest& request);
  void recordPurchaseReturn(const PurchaseReturnRequest& request);
  void recordAdjustment(const AdjustmentRequest& request);

  db::Database& database() const;
  const Clock& clock() const { return clock_; }

 private:
  struct IncomingStock;

  void recordIncoming(const IncomingStock& incoming);
  Product requireProduct(int64_t productId) const;
  StockConsumptionResult drawFifo(const std::string& orgId, const Product& product, double quantity,
                                  const StockConsumptionResult* earlier) const;
  // Builds a journal entry dated `date` and stamped now, attributed to the signed-in account.
  JournalEntry journalEntry(const std::string& orgId, DateTime date, DateTime now, std::string voucherNumber,
                            std::string narration, double totalAmount, bool attribute) const;
  // Stores the entry with its lines in whole cents (it must balance in them) and moves each line's
  // ledger, read afresh, by debit − credit; the parties owning a moved ledger follow it.
  static void storeEntryAndMoveLedgers(db::Database& db, JournalEntry& entry);

  // Well-known ledgers, found by name or created in a transaction of their own before the posting.
  Ledger cashLedger(const std::string& orgId);
  Ledger inventoryLedger(const std::string& orgId);
  Ledger openingBalanceEquityLedger(const std::string& orgId);
  Ledger accountsPayableLedger(const std::string& orgId);
  Ledger accountsReceivableLedger(const std::string& orgId);
  Ledger cogsLedger(const std::string& orgId);
  Ledger salesReturnLedger(const std::string& orgId);
  Ledger ledgerByName(const std::string& orgId, const std::string& name, const std::string& groupName);
  // The party's own ledger, which must still exist.
  Ledger partyLedger(int64_t ledgerId, const std::string& partyKind, const std::string& partyName) const;

  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<ProductRepository> products_;
  std::shared_ptr<const AuthService> auth_;
  const Clock& clock_;
};

}  // namespace quellix
