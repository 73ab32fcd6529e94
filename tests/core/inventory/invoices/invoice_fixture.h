/*
 * Wires an invoice repository and service onto the inventory fixture's storage, accounting and
 * authentication objects, and adds builders for unsaved documents and readers for what the service
 * stored. A test builds an invoice and its lines, hands both to the service, then finds journal
 * entries by voucher number and stock entries by reference. The builders take totals from their
 * arguments and do not add up the lines, so a test has to pass amounts that agree with its lines.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/inventory_fixture.h"
#include "core/inventory/invoices/invoice_service.h"
#include "core/model/invoice.h"
#include "core/model/invoice_line.h"
#include "core/model/payment_allocation.h"
#include "core/storage/repositories.h"

namespace quellix::testing {

// The inventory fixture with an invoice service over it, and builders of the documents the
// checkout and the purchase screen hand over.
class InvoiceTest : public InventoryTest {
 protected:
  InvoiceTest()
      : invoiceRepository_(std::make_shared<LocalInvoiceRepository>(db())),
        invoices_(std::make_shared<InvoiceService>(storage_.servicePtr(), accounting_, inventory_, invoiceRepository_,
                                                   auth_)) {}

  static InvoiceLine line(const Product& p, double quantity, double rate,
                          std::optional<std::string> unit = std::nullopt) {
    // No unit conversion happens here: both quantities hold the count in the transaction unit.
    // Five boxes of twelve leave as 5, and the purchase test expects the service to store a batch
    // of 60.
    InvoiceLine l;
    l.productId = p.id;
    l.productName = p.name;
    l.quantity = quantity;
    l.unit = p.unit;
    l.transactionUnit = unit ? unit : std::optional<std::string>(p.unit);
    l.transactionQuantity = quantity;
    l.transactionUnitPrice = rate;
    l.rate = rate;
    l.lineTotal = quantity * rate;
    return l;
  }
  static BatchPick pick(int64_t stockEntryId, double quantity, double unitCost, std::string batchNumber) {
    BatchPick p;
    p.stockEntryId = stockEntryId;
    p.quantity = quantity;
    p.unitCost = unitCost;
    p.batchNumber = std::move(batchNumber);
    return p;
  }
  static PaymentAllocation pay(PaymentMethod method, double amount, std::optional<int64_t> ledgerId = std::nullopt) {
    return PaymentAllocation{method, amount, ledgerId};
  }

  // A sale as the checkout builds it; `number` defaults to a fresh one.
  Invoice sale(double taxable, double tax = 0, const std::string& partyType = "walkin", int64_t partyId = 0,
               std::string number = "") {
    Invoice i;
    i.orgId = orgId();
    // The counter is incremented first, so the first generated number ends in 001. It belongs to
    // the fixture object, which keeps generated numbers distinct within one test.
    i.invoiceNumber = number.empty() ? std::to_string(1718440000000 + ++numbers_) : std::move(number);
    i.type = InvoiceType::sale;
    i.status = InvoiceStatus::paid;
    i.partyType = partyType;
    i.partyId = partyId;
    i.date = now();
    i.subtotal = taxable;
    i.taxableAmount = taxable;
    i.taxAmount = tax;
    i.grandTotal = taxable + tax;
    return i;
  }

  Invoice purchase(double taxable, double tax = 0, std::optional<int64_t> vendorId = std::nullopt,
                   std::string number = "") {
    Invoice i;
    i.orgId = orgId();
    // Asking for the next number does not reserve it: two drafts built before either is stored
    // carry the same one.
    i.invoiceNumber = number.empty() ? invoices_->nextPurchaseInvoiceNumber(orgId()) : std::move(number);
    i.type = InvoiceType::purchase;
    i.status = InvoiceStatus::confirmed;
    i.partyType = vendorId ? "vendor" : "none";
    i.partyId = vendorId.value_or(0);
    i.date = now();
    i.subtotal = taxable;
    i.taxableAmount = taxable;
    i.taxAmount = tax;
    i.grandTotal = taxable + tax;
    return i;
  }

  // The id must belong to a stored invoice, because the lookup result is dereferenced directly.
  Invoice storedInvoice(int64_t id) { return *db().collection<Invoice>().get(id); }
  std::vector<StockEntry> stockEntriesReferencing(const std::string& reference) {
    return db().collection<StockEntry>().filter().referenceIdEqualTo(reference).findAll();
  }
  bool hasEntry(const std::string& voucherNumber) {
    return db().collection<JournalEntry>().filter().voucherNumberEqualTo(voucherNumber).count() > 0;
  }
  JournalEntry entry(const std::string& voucherNumber) {
    auto found = db().collection<JournalEntry>().filter().voucherNumberEqualTo(voucherNumber).findFirst();
    // Throwing makes a missing entry fail the test with its voucher number instead of
    // dereferencing an empty result.
    if (!found) throw Error("no entry " + voucherNumber);
    return *found;
  }
  // Counts of the records a failed document must leave untouched.
  struct Footprint {
    int64_t invoices, entries, stockEntries, ledgers;
    // Equality compares counts, so a record changed in place goes unnoticed; tests that care also
    // check the status or the stock.
    bool operator==(const Footprint&) const = default;
  };
  Footprint footprint() {
    return {db().collection<Invoice>().count(), db().collection<JournalEntry>().count(),
            db().collection<StockEntry>().count(), db().collection<Ledger>().count()};
  }

  // Declared before the service because members are initialised in declaration order and the
  // service's constructor takes this pointer.
  std::shared_ptr<LocalInvoiceRepository> invoiceRepository_;
  std::shared_ptr<InvoiceService> invoices_;
  int64_t numbers_ = 0;
};

}  // namespace quellix::testing
