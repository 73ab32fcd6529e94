// A checked-out cart becomes a stored sale: the stock is drawn first, then the invoice, its sale
// and cost-of-goods entries, the stock movements and the customer's balance in one transaction.
#include <cmath>
#include <string>
#include <utility>

#include "core/accounting/accounting_service.h"
#include "core/accounting/creator_attribution.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/invoices/invoice_service.h"
#include "core/inventory/posting_checks.h"
#include "core/inventory/stock_consumption_result.h"
#include "core/inventory/unit_conversion.h"
#include "core/model/customer.h"
#include "core/model/journal_entry.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/storage/local_storage_service.h"
#include "core/util/enum_info.h"
#include "core/util/error.h"
#include "core/util/money.h"
#include "core/util/number_text.h"

namespace quellix {

// One product of a sale: what its lines add up to in base units and what drawing it cost.
struct InvoiceService::ProductDraw {
  int64_t productId = 0;
  double baseQuantity = 0;
  // The product's first line on the invoice, whose unit and figures the stock entry carries.
  size_t firstLine = 0;
  StockConsumptionResult consumption;
  // What the draw takes from the product's stock value, in cents.
  double cost = 0;
};

namespace {

std::string paymentDescription(PaymentMethod method) { return "Payment via " + std::string(enumName(method)); }

void requireFiniteAmounts(const Invoice& invoice, const std::vector<PaymentAllocation>& allocations) {
  posting::requireFinite(invoice.taxableAmount, "The taxable amount");
  posting::requireFinite(invoice.taxAmount, "The tax amount");
  posting::requireFinite(invoice.grandTotal, "The grand total");
  for (const PaymentAllocation& allocation : allocations) posting::requireFinite(allocation.amount, "A payment amount");
}

}  // namespace

std::vector<InvoiceService::ProductDraw> InvoiceService::drawSaleStock(
    const std::string& orgId, const std::vector<InvoiceLine>& lines,
    const std::optional<BatchPicks>& batchPicks) const {
  std::vector<ProductDraw> draws;
  for (size_t i = 0; i < lines.size(); ++i) {
    const InvoiceLine& line = lines[i];
    if (!line.productId) continue;
    const std::optional<Product> product = inventory_->getProductById(*line.productId);
    // A product that is gone counts the line's quantity as it stands.
    const double base = product ? line.quantity * baseUnitFactor(*product, line.transactionUnit) : line.quantity;
    ProductDraw* draw = nullptr;
    for (ProductDraw& existing : draws) {
      if (existing.productId == *line.productId) draw = &existing;
    }
    if (draw == nullptr) {
      draw = &draws.emplace_back();
      draw->productId = *line.productId;
      draw->firstLine = i;
    }
    draw->baseQuantity += base;
  }

  for (ProductDraw& draw : draws) {
    posting::requireFinite(draw.baseQuantity, "The quantity sold");
    // A line whose quantity was brought down to 0 sells nothing: drawing it would only produce
    // a stock entry whose unit cost is 0 ÷ 0.
    if (draw.baseQuantity == 0) continue;
    const std::vector<BatchPick>* picks = nullptr;
    if (batchPicks) {
      if (auto it = batchPicks->find(draw.productId); it != batchPicks->end() && !it->second.empty()) {
        picks = &it->second;
      }
    }
    if (picks == nullptr) {
      draw.consumption = inventory_->calculateStockConsumption(orgId, draw.productId, draw.baseQuantity);
      continue;
    }
    draw.consumption = inventory_->takePickedBatches(draw.productId, *picks);
    double picked = 0;
    for (const BatchPick& pick : *picks) {
      if (pick.quantity > 0) picked += pick.quantity;
    }
    // The product also stands on lines without picks: the rest comes from what the batches hold
    // once the picks are taken.
    if (draw.baseQuantity - picked > 0) {
      draw.consumption.merge(
          inventory_->calculateStockConsumption(orgId, draw.productId, draw.baseQuantity - picked, draw.consumption));
    }
  }
  return draws;
}

Invoice InvoiceService::createSaleInvoice(Invoice& invoice, std::vector<InvoiceLine> lines,
                                          std::optional<BatchPicks> batchPicks,
                                          std::vector<PaymentAllocation> allocations) {
  // Storing a stored invoice again would overwrite it, a voided one included.
  if (invoice.id != db::kAutoIncrement) throw Error("This invoice has already been stored.");
  requireFiniteAmounts(invoice, allocations);
  Invoice sale = invoice;
  const std::string& orgId = sale.orgId;
  const DateTime now = storage_->clock().now();
  sale.createdAt = now;
  sale.updatedAt = now;
  sale.items = lines;

  std::vector<ProductDraw> draws = drawSaleStock(orgId, lines, batchPicks);
  // Each product's stock value falls by the whole cents its cost posts, so "Inventory" and the
  // stock's value move together.
  int64_t totalCostCents = 0;
  for (ProductDraw& draw : draws) {
    const std::optional<Product> product = inventory_->getProductById(draw.productId);
    draw.cost = product ? inventory_->costOfDraw(*product, draw.baseQuantity, draw.consumption)
                        : money::roundToCents(draw.consumption.totalCost);
    totalCostCents += money::toCents(draw.cost);
  }
  const double totalCost = money::fromCents(totalCostCents);

  const CreatorAttribution creator = CreatorAttribution::current(auth_.get());
  const auto newEntry = [&](std::string voucherNumber, std::string narration, double totalAmount) {
    JournalEntry entry;
    entry.orgId = orgId;
    entry.date = sale.date;
    entry.voucherNumber = std::move(voucherNumber);
    entry.narration = std::move(narration);
    entry.totalAmount = totalAmount;
    entry.createdAt = now;
    entry.updatedAt = now;
    creator.stamp(entry);
    return entry;
  };

  db::Database& db = database();
  db.write([&] {
    sale.invoiceNumber = freeInvoiceNumber(orgId, sale.invoiceNumber);
    const std::string& number = sale.invoiceNumber;
    auto invoices = db.collection<Invoice>();
    invoices.put(sale);

    const Ledger sales = getOrCreateSalesLedger(orgId);
    JournalEntry entry = newEntry("INV-" + number,
                                  "Sale Invoice #" + number + " - " + std::to_string(lines.size()) +
                                      " item(s), Total: " + fixedDoubleText(sale.grandTotal, 2),
                                  sale.grandTotal);
    // In whole cents: what is left unpaid is exactly what the credits exceed the payments by.
    const int64_t revenueCents = money::toCents(sale.taxableAmount);
    const int64_t taxCents = sale.taxAmount > 0 ? money::toCents(sale.taxAmount) : 0;
    entry.lines.push_back(posting::credit(sales.id, money::fromCents(revenueCents), "Sales Revenue"));
    if (taxCents > 0) {
      entry.lines.push_back(
          posting::credit(getOrCreateTaxPayableLedger(orgId).id, money::fromCents(taxCents), "VAT/Tax Collected"));
    }
    int64_t paidCents = 0;
    for (const PaymentAllocation& allocation : allocations) {
      const int64_t cents = allocation.amount > 0 ? money::toCents(allocation.amount) : 0;
      if (cents <= 0) continue;
      std::optional<int64_t> receiving;
      if ((allocation.method == PaymentMethod::bank || allocation.method == PaymentMethod::cheque) &&
          allocation.ledgerId && db.collection<Ledger>().get(*allocation.ledgerId)) {
        receiving = allocation.ledgerId;
      } else {
        receiving = getCashLedger(orgId).id;
      }
      entry.lines.push_back(posting::debit(*receiving, money::fromCents(cents), paymentDescription(allocation.method)));
      paidCents += cents;
    }
    const double remainder = money::fromCents(revenueCents + taxCents - paidCents);
    // A customer with a ledger of its own follows that ledger; one without keeps its own balance.
    bool remainderOnOwnLedger = false;
    if (remainder > 0) {
      if (sale.partyType != "customer") {
        throw Error("Walk-in sales must be fully paid at the time of sale. Outstanding balance: " +
                    fixedDoubleText(remainder, 2) +
                    ". Either collect the full amount or assign a customer to record the balance as an account "
                    "receivable.");
      }
      const std::optional<Customer> customer = db.collection<Customer>().get(sale.partyId);
      if (customer && customer->ledgerId && db.collection<Ledger>().get(*customer->ledgerId)) {
        entry.lines.push_back(posting::debit(*customer->ledgerId, remainder, "Credit / Balance Due"));
        remainderOnOwnLedger = true;
      } else {
        entry.lines.push_back(posting::debit(
            getOrCreateAccountsReceivableLedger(orgId).id, remainder,
            "Credit / Balance Due — Accounts Receivable" + (customer ? " (" + customer->name + ")" : std::string())));
      }
    }
    accounting_->recordJournalEntry(entry);
    sale.journalEntryId = entry.id;
    invoices.put(sale);

    const Ledger inventoryLedger = getOrCreateInventoryLedger(orgId);
    const Ledger cogsLedger = getOrCreateCogsLedger(orgId);
    // The entry moves "Inventory" by exactly what the products' stock value loses below, so the
    // two agree whatever the cost: a cost below zero (stock valued below zero after returns of
    // goods sold short) is posted with its sides exchanged.
    if (totalCostCents != 0) {
      const double amount = std::fabs(totalCost);
      JournalEntry cogs = newEntry(
          "COGS-" + number, "COGS for Sale Invoice #" + number + " - " + fixedDoubleText(totalCost, 2), amount);
      if (totalCost > 0) {
        cogs.lines = {posting::debit(cogsLedger.id, amount, "Cost of Goods Sold"),
                      posting::credit(inventoryLedger.id, amount, "Inventory Reduction")};
      } else {
        cogs.lines = {posting::credit(cogsLedger.id, amount, "Cost of Goods Sold"),
                      posting::debit(inventoryLedger.id, amount, "Inventory Reduction")};
      }
      accounting_->recordJournalEntry(cogs);
    }

    auto products = db.collection<Product>();
    auto stockEntries = db.collection<StockEntry>();
    for (const ProductDraw& draw : draws) {
      if (draw.baseQuantity == 0) continue;
      if (!draw.consumption.batches.empty()) inventory_->writeStockConsumption(draw.consumption);
      std::optional<Product> product = products.get(draw.productId);
      if (!product) continue;
      const double cost = draw.cost;
      product->currentStock -= draw.baseQuantity;
      product->stockValue -= cost;
      product->updatedAt = now;

      const InvoiceLine& first = lines[draw.firstLine];
      StockEntry movement;
      movement.orgId = orgId;
      movement.productId = draw.productId;
      movement.type = StockEntryType::sale;
      movement.quantity = -draw.baseQuantity;
      movement.remainingQuantity = 0;
      movement.unitCost = posting::perUnit(draw.consumption.totalCost, draw.baseQuantity);
      movement.totalValue = -cost;
      movement.transactionUnit = first.transactionUnit.value_or(product->unit);
      movement.transactionQuantity = first.transactionQuantity.value_or(first.quantity);
      movement.transactionUnitCost = first.transactionUnitPrice.value_or(first.rate);
      movement.referenceId = number;
      movement.referenceType = "sale";
      movement.date = sale.date;
      movement.notes = "Sale - Invoice #" + number;
      movement.createdAt = now;
      movement.runningStock = product->currentStock;
      movement.runningStockValue = product->stockValue;
      posting::requireFiniteFigures(*product, movement);
      products.put(*product);
      stockEntries.put(movement);
    }

    if (sale.partyType == "customer" && remainder > 0) {
      auto customers = db.collection<Customer>();
      if (std::optional<Customer> customer = customers.get(sale.partyId)) {
        if (!remainderOnOwnLedger) customer->currentBalance += remainder;
        customer->updatedAt = now;
        customers.put(*customer);
      }
    }
  });
  invoice = sale;
  return sale;
}

}  // namespace quellix
