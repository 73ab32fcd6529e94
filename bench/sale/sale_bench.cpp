// A point-of-sale sale of 5 lines, each product drawn by FIFO over 500 open batches: the time
// from handing the checked-out invoice to the invoice service until it is stored, at the median
// and the 95th and 99th percentiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/invoices/invoice_service.h"
#include "core/storage/repositories.h"
#include "support/bench_storage.h"

namespace {

using namespace quellix;

// Times a shop's sales one by one against a stock store kept at constant depth, then reports
// percentiles instead of a mean. Till owns the store, the fake clock and the services, and the
// benchmark alternates its refill(), which is not timed, with its sell(), which is. Sales draw
// batches down through the invoice service, while refill() counts what is left open and writes the
// shortfall straight into the database. Without that order later sales would search fewer batches
// than earlier ones, and the samples could not be compared.
constexpr int kProducts = 5;
constexpr int kOpenBatches = 500;
// Each line takes 5 units, so each draw runs through three batches of 2.
constexpr double kBatchQuantity = 2;
constexpr double kLineQuantity = 5;

// A FIFO organisation with the default chart and five products of 500 open batches each, in a
// new folder removed afterwards.
class Till {
 public:
  Till() {
    const auto& storage = books_.storage();
    accounting_ = std::make_shared<AccountingService>(storage, nullptr, clock_);
    accounting_->seedDefaultAccounts(orgId_);
    inventory_ = std::make_shared<InventoryService>(
        storage, accounting_, std::make_shared<LocalProductRepository>(books_.db()), nullptr, clock_);
    invoices_ = std::make_shared<InvoiceService>(
        storage, accounting_, inventory_, std::make_shared<LocalInvoiceRepository>(books_.db()), nullptr);
    for (int i = 0; i < kProducts; ++i) {
      Product p;
      p.orgId = orgId_;
      p.sku = "S-" + std::to_string(i);
      p.name = "Product " + std::to_string(i);
      p.costPrice = 14;
      products_.push_back(inventory_->createProduct(p));
      addBatches(products_.back().id, kOpenBatches);
    }
  }
  // Tops every product up to 500 open batches again; not part of the measured sale.
  void refill() {
    for (const Product& p : products_) {
      const auto open = static_cast<int>(inventory_->getAvailableBatches(orgId_, p.id).size());
      // After a first draw of 2 + 2 + 1 units two batches are used up and one unit is left in the
      // third, so 498 are open and 2 are added. The next draw takes 1 + 2 + 2, closes three, and 3
      // are added.
      if (open < kOpenBatches) addBatches(p.id, kOpenBatches - open);
    }
  }

  // The invoice and lines the checkout builds for a cash sale of 5 units of every product.
  void sell() {
    Invoice invoice;
    invoice.orgId = orgId_;
    // The number comes from the fake clock in milliseconds, so the clock step at the end of sell()
    // gives the next sale a different one.
    invoice.invoiceNumber = std::to_string(clock_.now().millisecondsSinceEpoch());
    invoice.type = InvoiceType::sale;
    invoice.status = InvoiceStatus::paid;
    invoice.partyType = "walkin";
    invoice.partyName = "Walk-in Customer";
    invoice.date = clock_.now();
    std::vector<InvoiceLine> lines;
    for (const Product& p : products_) {
      InvoiceLine l;
      l.productId = p.id;
      l.productName = p.name;
      l.quantity = kLineQuantity;
      l.unit = p.unit;
      l.transactionUnit = p.unit;
      l.transactionQuantity = kLineQuantity;
      l.transactionUnitPrice = 25;
      l.rate = 25;
      l.lineTotal = 25 * kLineQuantity;
      lines.push_back(l);
      invoice.subtotal += l.lineTotal;
    }
    // No tax or discount is added: five lines of 25 × 5 = 125 make 625, and the single cash
    // allocation covers it in full, matching the paid status.
    invoice.taxableAmount = invoice.subtotal;
    invoice.grandTotal = invoice.subtotal;
    invoice.paidAmount = invoice.grandTotal;
    invoices_->createSaleInvoice(invoice, std::move(lines), std::nullopt,
                                 {PaymentAllocation{PaymentMethod::cash, invoice.grandTotal, std::nullopt}});
    clock_.advanceMilliseconds(1);
  }

 private:
  // Bypasses the inventory service, so the product's totals must be raised here, in the same write
  // as the entries, to agree with them.
  void addBatches(int64_t productId, int count) {
    db::Database& db = books_.db();
    db.write([&] {
      auto entries = db.collection<StockEntry>();
      auto products = db.collection<Product>();
      // Read afresh because the copies in products_ date from creation and lack the stock changes
      // since; putting one of those back would undo them.
      Product p = *products.get(productId);
      for (int i = 0; i < count; ++i) {
        StockEntry e;
        e.orgId = orgId_;
        e.productId = productId;
        e.type = StockEntryType::purchase;
        e.quantity = kBatchQuantity;
        e.remainingQuantity = kBatchQuantity;
        // Costs cycle from 10 to 19, so neighbouring batches differ in price and a draw has to add
        // up several unit costs.
        e.unitCost = 10 + (batchesMade_ + i) % 10;
        e.totalValue = kBatchQuantity * e.unitCost;
        // Each batch is dated one minute after the one before, across all products and refills, so
        // refilled batches join the end of the FIFO queue.
        e.date = DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'000 + int64_t{batchesMade_ + i} * 60'000'000);
        e.createdAt = e.date;
        entries.put(e);
        p.currentStock += e.quantity;
        p.stockValue += e.totalValue;
      }
      products.put(p);
    });
    batchesMade_ += count;
  }

  // Must stay the first member: the two references below are bound to it, and the services,
  // declared later, are released before it.
  bench::BenchStorage books_{"sale", InventoryValuationMethod::fifo};
  FakeClock& clock_ = books_.clock();
  const std::string& orgId_ = books_.orgId();
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<InventoryService> inventory_;
  std::shared_ptr<InvoiceService> invoices_;
  std::vector<Product> products_;
  int batchesMade_ = 0;
};

// Nearest rank on a sorted copy: for 1000 samples, 0.95 gives 949.05 + 0.5, cut to index 949. The
// input must not be empty, since size() - 1 would wrap around; the caller returns early in that
// case.
double percentile(std::vector<double> sorted, double fraction) {
  std::sort(sorted.begin(), sorted.end());
  const auto index = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

void BM_SaleOfFiveLinesFifoOver500Batches(benchmark::State& state) {
  Till till;
  std::vector<double> micros;
  for (auto _ : state) {
    till.refill();
    const auto start = std::chrono::steady_clock::now();
    till.sell();
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(elapsed);
    micros.push_back(elapsed * 1e6);
  }
  if (micros.empty()) return;
  const double p50 = percentile(micros, 0.50);
  const double p95 = percentile(micros, 0.95);
  const double p99 = percentile(micros, 0.99);
  state.counters["p50_us"] = p50;
  state.counters["p95_us"] = p95;
  state.counters["p99_us"] = p99;
  std::printf(
      "createSaleInvoice, 5 lines, FIFO over %d open batches per product, %zu sales: p50 %.0f us, p95 %.0f us "
      "(%.1f× p50), p99 %.0f us (%.1f× p50)\n",
      kOpenBatches, micros.size(), p50, p95, p95 / p50, p99, p99 / p50);
}
// A fixed count gives the 99th percentile ten slower samples above it (index 989 of 999).
BENCHMARK(BM_SaleOfFiveLinesFifoOver500Batches)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
