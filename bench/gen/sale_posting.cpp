/*
 * Posts one finished sale to the books. Stock draws and their cost are worked out per product
 * first, outside the write transaction; inside it the invoice, the revenue entry, the cost entry,
 * the stock changes and the customer's balance follow in turn. The revenue entry balances only if
 * the invoice's grand total equals its taxable amount plus tax. With 100 taxable, 13 tax and 50
 * paid, it credits 100 and 13 and debits 50 and 63.
 */
#include "gen/sale_posting.h"

#include <map>
#include <string>

#include "core/accounting/well_known_accounts.h"
#include "core/model/customer.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/util/enum_info.h"
#include "core/util/error.h"
#include "core/util/number_text.h"
#include "gen/book_services.h"

namespace quellix::gen {

namespace {

JournalLine line(int64_t ledgerId, double debit, double credit, std::string description) {
  return JournalLine{ledgerId, debit, credit, std::move(description)};
}

}  // namespace

// The caller's invoice is changed as well: it receives the timestamps, the lines and the id of its
// revenue entry.
void postSale(BookServices& books, Invoice& invoice, const std::vector<InvoiceLine>& lines,
              const std::vector<PaymentAllocation>& allocations) {
  db::Database& db = books.db();
  AccountingService& accounting = books.accounting();
  InventoryService& inventory = books.inventory();
  const DateTime now = books.clock().now();
  invoice.createdAt = now;
  invoice.updatedAt = now;
  invoice.items = lines;

  // Draw every product's stock before anything is written.
  std::vector<int64_t> order;
  // Lines of the same product are added together: A×2, B×1, A×3 gives the order A, B with
  // quantities 5 and 1. Drawing A twice would calculate both draws from the same untouched stock.
  std::map<int64_t, double> quantities;
  std::map<int64_t, const InvoiceLine*> firstLine;
  for (const InvoiceLine& l : lines) {
    // A line without a product counts towards the invoice but draws no stock and adds no cost.
    if (!l.productId) continue;
    if (!quantities.count(*l.productId)) {
      order.push_back(*l.productId);
      firstLine[*l.productId] = &l;
    }
    quantities[*l.productId] += l.quantity;
  }
  std::map<int64_t, StockConsumptionResult> draws;
  double totalCost = 0;
  for (int64_t productId : order) {
    draws[productId] = inventory.calculateStockConsumption(invoice.orgId, productId, quantities[productId]);
    totalCost += draws[productId].totalCost;
  }

  // The errors thrown inside come after the invoice has been put; nothing here removes it again,
  // so undoing it is left to the transaction.
  db.write([&] {
    db.collection<Invoice>().put(invoice);
    const Ledger sales = accounting.getOrCreateLedgerInTransaction(
        invoice.orgId, accounts::kSales, accounts::kSalesAccounts, "Sales Accounts group missing");
    JournalEntry sale;
    sale.lines.push_back(line(sales.id, 0, invoice.taxableAmount, "Sales Revenue"));
    if (invoice.taxAmount > 0) {
      const Ledger tax = accounting.getOrCreateLedgerInTransaction(
          invoice.orgId, accounts::kTaxPayable, accounts::kCurrentLiabilities, "Current Liabilities group missing");
      sale.lines.push_back(line(tax.id, 0, invoice.taxAmount, "VAT/Tax Collected"));
    }
    double paid = 0;
    for (const PaymentAllocation& a : allocations) {
      // Written as a negation so that a NaN amount is skipped along with zero and negative ones.
      if (!(a.amount > 0)) continue;
      std::optional<int64_t> to;
      // Only bank and cheque payments can go to a ledger of their own, and only if it still
      // exists. Everything else is debited to Cash.
      if ((a.method == PaymentMethod::bank || a.method == PaymentMethod::cheque) && a.ledgerId &&
          db.collection<Ledger>().get(*a.ledgerId)) {
        to = a.ledgerId;
      } else {
        const auto cash = accounting.findLedgerByName(invoice.orgId, accounts::kCash);
        if (!cash) throw Error("Cash Ledger not found");
        to = cash->id;
      }
      sale.lines.push_back(line(*to, a.amount, 0, "Payment via " + std::string(enumName(a.method))));
      paid += a.amount;
    }
    const double remainder = invoice.grandTotal - paid;
    std::optional<Customer> customer;
    // A gap of up to 0.01 gets no line and stays as a small imbalance in the entry.
    if (remainder > 0.01) {
      if (invoice.partyType != "customer") {
        throw Error("Walk-in sales must be fully paid at the time of sale. Outstanding balance: " +
                    fixedDoubleText(remainder, 2) +
                    ". Either collect the full amount or assign a customer to record the balance as an account "
                    "receivable.");
      }
      customer = db.collection<Customer>().get(invoice.partyId);
      // The debt goes to the customer's own ledger when there is one. Otherwise it goes to the
      // shared receivables ledger, where the line's text is what still names the customer.
      if (customer && customer->ledgerId && db.collection<Ledger>().get(*customer->ledgerId)) {
        sale.lines.push_back(line(*customer->ledgerId, remainder, 0, "Credit / Balance Due"));
      } else {
        const Ledger receivable = accounting.getOrCreateLedgerInTransaction(
            invoice.orgId, accounts::kAccountsReceivable, accounts::kCurrentAssets, "Current Assets group missing");
        sale.lines.push_back(line(
            receivable.id, remainder, 0,
            "Credit / Balance Due — Accounts Receivable" + (customer ? " (" + customer->name + ")" : std::string())));
      }
    }
    sale.orgId = invoice.orgId;
    sale.date = invoice.date;
    sale.voucherNumber = "INV-" + invoice.invoiceNumber;
    sale.narration = "Sale Invoice #" + invoice.invoiceNumber + " - " + std::to_string(lines.size()) +
                     " item(s), Total: " + fixedDoubleText(invoice.grandTotal, 2);
    sale.totalAmount = invoice.grandTotal;
    sale.createdAt = now;
    sale.updatedAt = now;
    accounting.creatorAttribution().stamp(sale);
    accounting.recordJournalEntry(sale);
    invoice.journalEntryId = sale.id;
    // Stored a second time because the entry's id is known only after it has been recorded.
    db.collection<Invoice>().put(invoice);

    // Both ledgers are fetched even when the cost turns out to be zero and no cost entry follows.
    const Ledger stock = accounting.getOrCreateLedgerInTransaction(
        invoice.orgId, accounts::kInventory, accounts::kCurrentAssets, "Current Assets group missing");
    const Ledger cogs = accounting.getOrCreateLedgerInTransaction(invoice.orgId, accounts::kCostOfGoodsSold,
                                                                  accounts::kExpenses, "Expenses group missing");
    if (totalCost > 0) {
      JournalEntry cost;
      cost.orgId = invoice.orgId;
      cost.date = invoice.date;
      cost.voucherNumber = "COGS-" + invoice.invoiceNumber;
      cost.narration = "COGS for Sale Invoice #" + invoice.invoiceNumber + " - " + fixedDoubleText(totalCost, 2);
      cost.totalAmount = totalCost;
      cost.createdAt = now;
      cost.updatedAt = now;
      accounting.creatorAttribution().stamp(cost);
      cost.lines = {line(cogs.id, totalCost, 0, "Cost of Goods Sold"),
                    line(stock.id, 0, totalCost, "Inventory Reduction")};
      accounting.recordJournalEntry(cost);
    }

    // The draws calculated before the transaction are applied here, so the batches give up exactly
    // the cost posted above.
    for (int64_t productId : order) {
      const StockConsumptionResult& draw = draws[productId];
      inventory.writeStockConsumption(draw);
      auto product = db.collection<Product>().get(productId);
      // With the product record gone, the draw is still written but there is no stock figure to
      // update and no stock entry.
      if (!product) continue;
      const double quantity = quantities[productId];
      product->currentStock -= quantity;
      product->stockValue -= draw.totalCost;
      product->updatedAt = now;
      db.collection<Product>().put(*product);
      // The unit and price as sold are taken from the product's first line, while quantity and
      // cost cover all its lines.
      const InvoiceLine& first = *firstLine[productId];
      StockEntry out;
      out.orgId = invoice.orgId;
      out.productId = productId;
      out.type = StockEntryType::sale;
      // Outgoing stock is negative: 5 units drawn for 60 in total give quantity -5, unit cost 12
      // and total value -60.
      out.quantity = -quantity;
      out.remainingQuantity = 0;
      out.unitCost = quantity != 0 ? draw.totalCost / quantity : 0;
      out.totalValue = -draw.totalCost;
      out.transactionUnit = first.transactionUnit ? first.transactionUnit : std::optional<std::string>(product->unit);
      out.transactionQuantity = first.transactionQuantity.value_or(first.quantity);
      // Holds the price charged to the customer, unlike unitCost above, which is what the stock
      // cost.
      out.transactionUnitCost = first.transactionUnitPrice.value_or(first.rate);
      out.referenceId = invoice.invoiceNumber;
      out.referenceType = "sale";
      out.date = invoice.date;
      out.notes = "Sale - Invoice #" + invoice.invoiceNumber;
      out.createdAt = now;
      // Running figures are those after this sale, so the product must be reduced before they are
      // copied.
      out.runningStock = product->currentStock;
      out.runningStockValue = product->stockValue;
      db.collection<StockEntry>().put(out);
    }
    // A fully paid or overpaid sale leaves the customer's balance alone.
    if (invoice.partyType == "customer" && remainder > 0) {
      if (db.collection<Customer>().get(invoice.partyId)) {
        books.customers().adjustBalanceInTransaction(invoice.partyId, remainder);
      }
    }
  });
}

}  // namespace quellix::gen
