// A supplier's invoice: the invoice, its purchase entry, one new batch per line and the vendor's
// balance, in one transaction.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "core/accounting/creator_attribution.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/invoices/invoice_service.h"
#include "core/inventory/invoices/purchase_totals.h"
#include "core/inventory/posting_checks.h"
#include "core/inventory/unit_conversion.h"
#include "core/model/journal_entry.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/model/vendor.h"
#include "core/storage/local_storage_service.h"
#include "core/util/enum_info.h"
#include "core/util/error.h"
#include "core/util/money.h"
#include "core/util/number_text.h"

namespace quellix {

namespace {

// The part of the invoice discount each line carries, in proportion to the line's value, so that
// the batches together cost what "Inventory" is debited with. The last line that has a value takes
// what rounding leaves, so the parts add up to the discount. Without any value to share it over,
// nothing is shared.
std::vector<double> discountShares(const std::vector<double>& lineValues, double discount) {
  std::vector<double> shares(lineValues.size(), 0.0);
  double total = 0;
  for (double value : lineValues) total += value;
  if (discount == 0 || !(total > 0)) return shares;
  size_t last = lineValues.size();
  double given = 0;
  for (size_t i = 0; i < lineValues.size(); ++i) {
    if (lineValues[i] == 0) continue;
    shares[i] = discount * (lineValues[i] / total);
    given += shares[i];
    last = i;
  }
  if (last < shares.size()) shares[last] += discount - given;
  return shares;
}

// The whole cents each line's batch adds to the stock's value. Rounded one by one they can miss
// what "Inventory" is debited with by a cent or so; the last line with a value takes that
// rounding, so the two agree exactly. A wider gap is the caller's figures disagreeing and stays.
std::vector<int64_t> batchValueCents(const std::vector<double>& values, int64_t inventoryCents) {
  std::vector<int64_t> cents;
  cents.reserve(values.size());
  int64_t sum = 0;
  size_t last = values.size();
  for (size_t i = 0; i < values.size(); ++i) {
    cents.push_back(money::toCents(values[i]));
    sum += cents.back();
    if (cents.back() != 0) last = i;
  }
  const int64_t rounding = inventoryCents - sum;
  if (last < values.size() && rounding != 0 && std::llabs(rounding) <= static_cast<int64_t>(values.size())) {
    cents[last] += rounding;
  }
  return cents;
}

}  // namespace

Invoice InvoiceService::createPurchaseInvoice(Invoice& invoice, std::vector<InvoiceLine> lines,
                                              std::optional<std::vector<PaymentAllocation>> allocations) {
  if (invoice.id != db::kAutoIncrement) throw Error("This invoice has already been stored.");
  Invoice purchase = invoice;
  const std::string& orgId = purchase.orgId;
  const DateTime now = storage_->clock().now();
  purchase.createdAt = now;
  purchase.updatedAt = now;
  purchase.items = lines;

  for (const InvoiceLine& line : lines) {
    if (!line.productId) throw Error("Each purchase line must reference a product.");
    if (!inventory_->getProductById(*line.productId)) {
      throw Error("Product '" + line.productName.value_or(std::to_string(*line.productId)) + "' not found.");
    }
    posting::requireFinite(line.quantity, "The quantity of " + line.productName.value_or("a line"));
    posting::requireFinite(line.rate, "The rate of " + line.productName.value_or("a line"));
  }
  posting::requireFinite(purchase.discountAmount, "The discount");
  posting::requireFinite(purchase.taxableAmount, "The taxable amount");
  posting::requireFinite(purchase.taxAmount, "The tax amount");
  posting::requireFinite(purchase.grandTotal, "The grand total");
  if (allocations) {
    for (const PaymentAllocation& a : *allocations) posting::requireFinite(a.amount, "A payment amount");
  }

  db::Database& db = database();
  db.write([&] {
    purchase.invoiceNumber = freeInvoiceNumber(orgId, purchase.invoiceNumber);
    const std::string& number = purchase.invoiceNumber;
    auto invoices = db.collection<Invoice>();
    invoices.put(purchase);

    const Ledger inventoryLedger = getOrCreateInventoryLedger(orgId);
    JournalEntry entry;
    entry.orgId = orgId;
    entry.date = purchase.date;
    entry.voucherNumber = "PUR-" + number;
    entry.narration = "Purchase Invoice #" + number + " - " + std::to_string(lines.size()) +
                      " item(s), Total: " + fixedDoubleText(purchase.grandTotal, 2);
    entry.totalAmount = purchase.grandTotal;
    entry.createdAt = now;
    entry.updatedAt = now;
    CreatorAttribution::current(auth_.get()).stamp(entry);

    // In whole cents, by the same rule the purchase form totals with: what is left unpaid is
    // exactly what the debits exceed the payments by.
    const PurchasePostedCents posted = PurchasePostedCents::of(purchase.taxableAmount, purchase.taxAmount);
    const int64_t inventoryCents = posted.inventory;
    const int64_t taxCents = posted.tax;
    entry.lines.push_back(posting::debit(inventoryLedger.id, money::fromCents(inventoryCents), "Purchase - Inventory"));
    if (taxCents > 0) {
      entry.lines.push_back(posting::debit(accounting_->getOrCreateTaxReceivableLedger(orgId).id,
                                           money::fromCents(taxCents), "Input Tax Credit"));
    }
    int64_t paidCents = 0;
    if (allocations) {
      for (const PaymentAllocation& allocation : *allocations) {
        const int64_t cents = allocation.amount > 0 ? money::toCents(allocation.amount) : 0;
        if (cents <= 0) continue;
        int64_t paying = 0;
        if (allocation.method == PaymentMethod::bank && allocation.ledgerId &&
            db.collection<Ledger>().get(*allocation.ledgerId)) {
          paying = *allocation.ledgerId;
        } else {
          paying = getCashLedger(orgId).id;
        }
        entry.lines.push_back(posting::credit(paying, money::fromCents(cents),
                                              "Payment via " + std::string(enumName(allocation.method))));
        paidCents += cents;
      }
    }
    const double remainder = money::fromCents(posted.total() - paidCents);
    const bool toVendor = purchase.partyType == "vendor" && purchase.partyId > 0;
    // A vendor with a ledger of its own follows that ledger; one without keeps its own balance.
    bool remainderOnOwnLedger = false;
    if (remainder > 0) {
      const std::optional<Vendor> vendor =
          toVendor ? db.collection<Vendor>().get(purchase.partyId) : std::optional<Vendor>();
      if (vendor && vendor->ledgerId) {
        // A vendor whose ledger was deleted gets no line, and the posting refuses the entry.
        if (db.collection<Ledger>().get(*vendor->ledgerId)) {
          entry.lines.push_back(posting::credit(*vendor->ledgerId, remainder, "Credit Purchase - Balance Due"));
          remainderOnOwnLedger = true;
        }
      } else {
        entry.lines.push_back(posting::credit(getOrCreateAccountsPayableLedger(orgId).id, remainder,
                                              "Credit Purchase - Accounts Payable"));
      }
    }
    accounting_->recordJournalEntry(entry);
    purchase.journalEntryId = entry.id;
    invoices.put(purchase);

    auto products = db.collection<Product>();
    auto stockEntries = db.collection<StockEntry>();
    // Each line's goods cost their value less their part of the invoice discount.
    std::vector<std::optional<UnitConversion>> conversions;
    std::vector<double> lineValues;
    for (const InvoiceLine& line : lines) {
      std::optional<Product> product = line.productId ? products.get(*line.productId) : std::nullopt;
      if (product) {
        conversions.push_back(convertToBaseUnit(*product, line.transactionUnit, line.quantity, line.rate));
      } else {
        conversions.emplace_back();
      }
      lineValues.push_back(conversions.back() ? conversions.back()->total : 0.0);
    }
    const std::vector<double> discounts = discountShares(lineValues, purchase.discountAmount);
    std::vector<double> values;
    for (size_t i = 0; i < lines.size(); ++i) values.push_back(conversions[i] ? lineValues[i] - discounts[i] : 0.0);
    const std::vector<int64_t> valueCents = batchValueCents(values, inventoryCents);
    for (size_t i = 0; i < lines.size(); ++i) {
      const InvoiceLine& line = lines[i];
      if (!conversions[i]) continue;
      std::optional<Product> product = products.get(*line.productId);
      if (!product) continue;
      const UnitConversion& c = *conversions[i];
      const double unitCost = c.baseQuantity != 0 ? values[i] / c.baseQuantity : c.baseUnitCost;
      const double value = money::fromCents(valueCents[i]);

      StockEntry batch;
      batch.orgId = orgId;
      batch.productId = product->id;
      batch.type = StockEntryType::purchase;
      batch.transactionUnit = c.unit;
      batch.transactionQuantity = line.transactionQuantity.value_or(line.quantity);
      batch.transactionUnitCost = line.transactionUnitPrice.value_or(line.rate);
      batch.quantity = c.baseQuantity;
      batch.remainingQuantity = c.baseQuantity;
      batch.unitCost = unitCost;
      batch.totalValue = value;
      batch.referenceId = number;
      batch.referenceType = "purchase";
      batch.batchNumber = line.batchNumber;
      batch.manufacturingDate = line.manufacturingDate;
      batch.expiryDate = line.expiryDate;
      batch.date = purchase.date;
      batch.notes = "Purchase - Invoice #" + number;
      batch.createdAt = now;

      product->currentStock += c.baseQuantity;
      product->stockValue += value;
      // A stock within the quantity tolerance of 0 is none: dividing by it would give a wild cost.
      if (product->currentStock > InventoryService::kStockTolerance) {
        product->costPrice = product->stockValue / product->currentStock;
      }
      product->updatedAt = now;
      batch.runningStock = product->currentStock;
      batch.runningStockValue = product->stockValue;
      posting::requireFiniteFigures(*product, batch);
      products.put(*product);
      stockEntries.put(batch);
    }

    if (toVendor && remainder > 0) {
      auto vendors = db.collection<Vendor>();
      if (std::optional<Vendor> vendor = vendors.get(purchase.partyId)) {
        if (!remainderOnOwnLedger) vendor->currentBalance += remainder;
        vendor->updatedAt = now;
        vendors.put(*vendor);
      }
    }
  });
  invoice = purchase;
  return purchase;
}

}  // namespace quellix
