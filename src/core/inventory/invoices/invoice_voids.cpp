// Voids of sale and purchase invoices: the invoice is cancelled, its entries reversed as of now,
// its stock moved back and the party's balance brought back, in one transaction.
#include <string>
#include <utility>

#include "core/accounting/creator_attribution.h"
#include "core/accounting/journal_reversal.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/invoices/invoice_service.h"
#include "core/inventory/invoices/prior_period_exception.h"
#include "core/inventory/invoices/stock_already_consumed_exception.h"
#include "core/model/customer.h"
#include "core/model/journal_entry.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/model/vendor.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/repositories.h"
#include "core/util/error.h"

namespace quellix {

namespace {

// Below this in total, drawn goods are rounding and do not stop a purchase void.
constexpr double kConsumedTolerance = 0.001;

// The description the sale gives an unpaid part that went to the shared receivables ledger.
constexpr std::string_view kReceivableLine = "Credit / Balance Due — Accounts Receivable";
// The same for a purchase and the shared payables ledger.
constexpr std::string_view kPayableLine = "Credit Purchase - Accounts Payable";

bool startsWith(const std::optional<std::string>& text, std::string_view prefix) {
  return text && text->rfind(prefix, 0) == 0;
}

// Stores the reversal of `posted` as of `now` and moves each line's ledger, without a balance
// check: it mirrors an entry that was balanced when posted.
void postReversal(db::Database& db, const JournalEntry& posted, const std::string& orgId,
                  const std::string& voucherNumber, const std::string& narration, DateTime now,
                  const CreatorAttribution& creator) {
  JournalEntry reversal = voidReversal(posted, voucherNumber, narration, now);
  reversal.orgId = orgId;
  creator.stamp(reversal);
  db.collection<JournalEntry>().put(reversal);
  auto ledgers = db.collection<Ledger>();
  for (const JournalLine& line : reversal.lines) {
    if (!line.ledgerId) continue;
    std::optional<Ledger> ledger = ledgers.get(*line.ledgerId);
    if (!ledger) continue;
    ledger->currentBalance += line.debit - line.credit;
    ledgers.put(*ledger);
  }
}

// The checks both voids make first, and again inside their transaction.
Invoice voidableInvoice(InvoiceRepository& invoices, const std::string& orgId, int64_t invoiceId, InvoiceType type) {
  std::optional<Invoice> invoice = invoices.getById(invoiceId);
  if (!invoice || invoice->orgId != orgId) throw Error("Invoice not found.");
  if (invoice->type != type) {
    throw Error(type == InvoiceType::sale ? "Only sale invoices can be voided with this method."
                                          : "Only purchase invoices can be voided with this method.");
  }
  if (invoice->status == InvoiceStatus::cancelled) throw Error("Invoice is already cancelled.");
  return std::move(*invoice);
}

void refusePriorPeriod(const Invoice& invoice, DateTime now, const char* operation) {
  const DateTime date = invoice.date.toLocal();
  const DateTime today = now.toLocal();
  if (date.year() * 12 + date.month() >= today.year() * 12 + today.month()) return;
  throw PriorPeriodException(
      "Invoice #" + invoice.invoiceNumber + " is from " + std::to_string(date.month()) + "/" +
      std::to_string(date.year()) + ", a prior period. Voiding it will add a reversal entry dated today (" +
      std::to_string(today.month()) + "/" + std::to_string(today.year()) +
      "), which may affect your period reports. Call " + operation + " with forcePriorPeriod: true to proceed.");
}

std::vector<StockEntry> referencedStock(db::Database& db, const std::string& orgId, const std::string& number,
                                        const char* referenceType) {
  return db.collection<StockEntry>()
      .filter()
      .orgIdEqualTo(orgId)
      .referenceIdEqualTo(number)
      .referenceTypeEqualTo(referenceType)
      .findAll();
}

void refuseConsumedPurchase(const std::vector<StockEntry>& batches, const std::string& number) {
  double total = 0;
  double consumed = 0;
  for (const StockEntry& batch : batches) {
    total += batch.quantity;
    consumed += batch.quantity - batch.remainingQuantity;
  }
  if (consumed > kConsumedTolerance) throw StockAlreadyConsumedException(number, total, consumed);
}

// Moves the product's figures by a stock movement and stores both, the movement carrying the
// product's new running figures.
void applyMovement(db::Database& db, Product& product, StockEntry& movement, DateTime now) {
  product.currentStock += movement.quantity;
  product.stockValue += movement.totalValue;
  if (product.currentStock > InventoryService::kStockTolerance) {
    product.costPrice = product.stockValue / product.currentStock;
  }
  product.updatedAt = now;
  db.collection<Product>().put(product);
  movement.runningStock = product.currentStock;
  movement.runningStockValue = product.stockValue;
  db.collection<StockEntry>().put(movement);
}

StockEntry voidMovement(const StockEntry& source, const std::string& orgId, const std::string& number,
                        const char* referenceType, const std::string& notes, DateTime now) {
  StockEntry movement;
  movement.orgId = orgId;
  movement.productId = source.productId;
  movement.type = StockEntryType::adjustment;
  movement.unitCost = source.unitCost;
  movement.transactionUnit = source.transactionUnit;
  movement.transactionQuantity = source.transactionQuantity;
  movement.transactionUnitCost = source.transactionUnitCost;
  movement.referenceId = "VOID-" + number;
  movement.referenceType = referenceType;
  movement.date = now;
  movement.notes = notes;
  movement.createdAt = now;
  return movement;
}

}  // namespace

void InvoiceService::voidSaleInvoice(const std::string& orgId, int64_t invoiceId, bool forcePriorPeriod) {
  const DateTime now = storage_->clock().now();
  const Invoice checked = voidableInvoice(*invoices_, orgId, invoiceId, InvoiceType::sale);
  if (!forcePriorPeriod) refusePriorPeriod(checked, now, "voidSaleInvoice");
  const CreatorAttribution creator = CreatorAttribution::current(auth_.get());

  db::Database& db = database();
  db.write([&] {
    // A second click may have voided it between the checks and this transaction.
    Invoice invoice = voidableInvoice(*invoices_, orgId, invoiceId, InvoiceType::sale);
    const std::string number = invoice.invoiceNumber;
    invoice.status = InvoiceStatus::cancelled;
    invoice.updatedAt = now;
    db.collection<Invoice>().put(invoice);

    auto entries = db.collection<JournalEntry>();
    std::optional<JournalEntry> saleEntry;
    if (invoice.journalEntryId) saleEntry = entries.get(*invoice.journalEntryId);
    if (saleEntry) {
      postReversal(db, *saleEntry, orgId, "VOID-INV-" + number, "Void Sale: Reversing Invoice #" + number, now,
                   creator);
    }
    if (auto cogs = entries.filter().orgIdEqualTo(orgId).voucherNumberEqualTo("COGS-" + number).findFirst()) {
      postReversal(db, *cogs, orgId, "VOID-COGS-" + number, "Void COGS: Reversing Invoice #" + number, now, creator);
    }

    auto products = db.collection<Product>();
    for (const StockEntry& sold : referencedStock(db, orgId, number, "sale")) {
      std::optional<Product> product = products.get(sold.productId);
      if (!product) continue;
      // The goods come back as one new batch at the sale's average cost.
      StockEntry back = voidMovement(sold, orgId, number, "void_sale", "Voiding Sale Invoice #" + number, now);
      back.quantity = -sold.quantity;
      back.remainingQuantity = -sold.quantity;
      back.totalValue = -sold.totalValue;
      applyMovement(db, *product, back, now);
    }

    if (invoice.partyType != "customer") return;
    auto customers = db.collection<Customer>();
    std::optional<Customer> customer = customers.get(invoice.partyId);
    if (!customer) return;
    std::optional<Ledger> own;
    if (customer->ledgerId) own = db.collection<Ledger>().get(*customer->ledgerId);
    if (own) {
      customer->currentBalance = own->currentBalance;
    } else {
      // The unpaid part went to the shared receivables ledger, whose reversal cannot tell whose
      // debt it was: the customer's own balance comes down by that part here.
      double owed = 0;
      if (saleEntry) {
        for (const JournalLine& line : saleEntry->lines) {
          if (startsWith(line.description, kReceivableLine)) owed += line.debit - line.credit;
        }
      }
      if (owed == 0) return;
      customer->currentBalance -= owed;
    }
    customer->updatedAt = now;
    customers.put(*customer);
  });
}

void InvoiceService::voidPurchaseInvoice(const std::string& orgId, int64_t invoiceId, bool forcePriorPeriod) {
  const DateTime now = storage_->clock().now();
  const Invoice checked = voidableInvoice(*invoices_, orgId, invoiceId, InvoiceType::purchase);
  if (!forcePriorPeriod) refusePriorPeriod(checked, now, "voidPurchaseInvoice");
  db::Database& db = database();
  refuseConsumedPurchase(referencedStock(db, orgId, checked.invoiceNumber, "purchase"), checked.invoiceNumber);
  const CreatorAttribution creator = CreatorAttribution::current(auth_.get());

  db.write([&] {
    // Repeated here: a sale stored since the checks may have drawn from these batches.
    Invoice invoice = voidableInvoice(*invoices_, orgId, invoiceId, InvoiceType::purchase);
    const std::string number = invoice.invoiceNumber;
    const std::vector<StockEntry> batches = referencedStock(db, orgId, number, "purchase");
    refuseConsumedPurchase(batches, number);

    invoice.status = InvoiceStatus::cancelled;
    invoice.updatedAt = now;
    db.collection<Invoice>().put(invoice);

    std::optional<JournalEntry> purchaseEntry;
    if (invoice.journalEntryId) purchaseEntry = db.collection<JournalEntry>().get(*invoice.journalEntryId);
    if (purchaseEntry) {
      postReversal(db, *purchaseEntry, orgId, "VOID-PUR-" + number, "Void Purchase: Reversing Invoice #" + number, now,
                   creator);
    }

    auto products = db.collection<Product>();
    auto stockEntries = db.collection<StockEntry>();
    for (StockEntry batch : batches) {
      std::optional<Product> product = products.get(batch.productId);
      if (!product) continue;
      StockEntry out = voidMovement(batch, orgId, number, "void_purchase", "Voiding Purchase Invoice #" + number, now);
      out.quantity = -batch.quantity;
      out.remainingQuantity = 0;
      out.totalValue = -batch.totalValue;
      if (batch.remainingQuantity > 0) {
        batch.remainingQuantity = 0;
        stockEntries.put(batch);
      }
      applyMovement(db, *product, out, now);
    }

    if (invoice.partyType != "vendor" || invoice.partyId <= 0) return;
    auto vendors = db.collection<Vendor>();
    std::optional<Vendor> vendor = vendors.get(invoice.partyId);
    if (!vendor) return;
    std::optional<Ledger> own;
    if (vendor->ledgerId) own = db.collection<Ledger>().get(*vendor->ledgerId);
    if (own) {
      vendor->currentBalance = -own->currentBalance;
    } else {
      // As for a sale: what went to the shared payables ledger comes off the vendor's balance.
      double owed = 0;
      if (purchaseEntry) {
        for (const JournalLine& line : purchaseEntry->lines) {
          if (startsWith(line.description, kPayableLine)) owed += line.credit - line.debit;
        }
      }
      if (owed == 0) return;
      vendor->currentBalance -= owed;
    }
    vendor->updatedAt = now;
    vendors.put(*vendor);
  });
}

}  // namespace quellix
