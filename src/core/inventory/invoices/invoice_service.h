#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/batch_pick.h"
#include "core/model/invoice.h"
#include "core/model/invoice_line.h"
#include "core/model/ledger.h"
#include "core/model/payment_allocation.h"
#include "core/util/subscription.h"

namespace quellix {

class AccountingService;
class AuthService;
class InventoryService;
class InvoiceRepository;
class LocalStorageService;

namespace db {
class Database;
}

// Sale and purchase invoices: storing them with their journal entries and stock movements,
// voiding them, and the live invoice lists. Every write is one write transaction; stock draws are
// computed before it opens and written inside it. It keeps no state between calls.
class InvoiceService {
 public:
  // Picked batches of a sale, per product id, in base units and in picking order.
  using BatchPicks = std::map<int64_t, std::vector<BatchPick>>;

  // `auth` may be null: postings are then attributed to "System".
  InvoiceService(std::shared_ptr<LocalStorageService> storage, std::shared_ptr<AccountingService> accounting,
                 std::shared_ptr<InventoryService> inventory, std::shared_ptr<InvoiceRepository> invoices,
                 std::shared_ptr<const AuthService> auth);

  // --- Sales ---

  // Stores a new sale (`invoice.type` sale) with its sale and cost-of-goods entries, lowers the
  // stock of every product sold (the picked batches first, FIFO or weighted average for the
  // rest) with one sale stock entry per product, and raises the customer's balance by what is
  // left unpaid. On success `invoice` is the stored invoice (id, `journalEntryId`, and a later
  // number when its own was taken) and is returned; on failure nothing is stored and `invoice`
  // is left as it was. A number of digits only (the checkout's milliseconds) that another
  // invoice already has moves on to the next free millisecond.
  Invoice createSaleInvoice(Invoice& invoice, std::vector<InvoiceLine> lines, std::optional<BatchPicks> batchPicks,
                            std::vector<PaymentAllocation> allocations);

  // --- Purchases ---

  // Stores a new purchase (`invoice.type` purchase) with its journal entry, brings each line in
  // as a new batch, and raises the vendor's balance by what is left unpaid. On success `invoice`
  // is the stored invoice and is returned; on failure nothing is stored. A number of the form
  // "PUR-" + digits that is already taken moves on to the next free sequence number.
  Invoice createPurchaseInvoice(Invoice& invoice, std::vector<InvoiceLine> lines,
                                std::optional<std::vector<PaymentAllocation>> allocations = std::nullopt);
  // The organisation's purchase invoices of every status, the cancelled ones included.
  int64_t getPurchaseInvoiceCount(const std::string& orgId) const;
  // "PUR-" and the sequence number padded with zeros to four digits: PUR-0001, PUR-10000.
  static std::string purchaseInvoiceNumber(int64_t sequence);
  // The number the next purchase invoice takes: the one after the count, or the first free one
  // after it when that is taken.
  std::string nextPurchaseInvoiceNumber(const std::string& orgId) const;

  // --- Voids ---

  // Cancels the sale, posts the reversal of its sale and cost-of-goods entries dated now, undoes
  // each return against it (its restocked batch leaves whole, so one drawn since is refused),
  // puts the goods back as a new batch per product and brings the customer's balance back. Throws
  // PriorPeriodException for an invoice of an earlier month unless `forcePriorPeriod`.
  void voidSaleInvoice(const std::string& orgId, int64_t invoiceId, bool forcePriorPeriod = false);
  // Cancels the purchase, posts the reversal of its entry dated now, undoes each return against
  // it on the batches that return drew from, takes its batches out of stock and brings the
  // vendor's balance back. Throws PriorPeriodException as above, and StockAlreadyConsumedException
  // when any of its goods were drawn once its returns are undone. Value a void leaves on goods
  // that are gone (or below zero on goods still held, under weighted average) goes to Cost of
  // Goods Sold.
  void voidPurchaseInvoice(const std::string& orgId, int64_t invoiceId, bool forcePriorPeriod = false);

  // --- Lists ---

  // The organisation's sales (purchases), every status, newest date first: delivered through the
  // scheduler at once, then after every change of the invoices.
  Subscription watchSaleInvoices(const std::string& orgId, std::function<void(std::vector<Invoice>)> onList) const;
  Subscription watchPurchaseInvoices(const std::string& orgId, std::function<void(std::vector<Invoice>)> onList) const;
  // The same lists read now, for a provider that must have its value at once.
  std::vector<Invoice> getSaleInvoices(const std::string& orgId) const;
  std::vector<Invoice> getPurchaseInvoices(const std::string& orgId) const;

 private:
  struct ProductDraw;

  db::Database& database() const;

  // Well-known ledgers, found by exact name or created as system ledgers inside the caller's
  // write transaction, so a ledger made for a failed document disappears with it.
  Ledger getOrCreateSalesLedger(const std::string& orgId);
  Ledger getOrCreateTaxPayableLedger(const std::string& orgId);
  Ledger getOrCreateAccountsReceivableLedger(const std::string& orgId);
  Ledger getOrCreateInventoryLedger(const std::string& orgId);
  Ledger getOrCreateCogsLedger(const std::string& orgId);
  Ledger getOrCreateAccountsPayableLedger(const std::string& orgId);
  // Never created: fails with "Cash Ledger not found".
  Ledger getCashLedger(const std::string& orgId);

  std::vector<ProductDraw> drawSaleStock(const std::string& orgId, const std::vector<InvoiceLine>& lines,
                                         const std::optional<BatchPicks>& batchPicks) const;
  // The invoice number to store: `number` when it is free, else the next free one of its kind.
  std::string freeInvoiceNumber(const std::string& orgId, const std::string& number) const;
  bool invoiceNumberTaken(const std::string& orgId, const std::string& number) const;

  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<InventoryService> inventory_;
  std::shared_ptr<InvoiceRepository> invoices_;
  std::shared_ptr<const AuthService> auth_;
};

}  // namespace quellix
