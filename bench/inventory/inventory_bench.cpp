// Stock draws over a product with many batches (FIFO through a few, through all of them, and
// weighted average), a purchase posting, the inventory summary of a large catalogue, its search
// after a change, a product picker's keys, and the point of sale's product snapshot: its search
// and the next snapshot after a sale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/product_search_index.h"
#include "core/storage/repositories.h"
#include "core/util/clock.h"
#include "support/bench_storage.h"
#include "support/latency_percentiles.h"

namespace {

using namespace quellix;

// A fresh organisation with the default chart, in a new folder removed afterwards.
class Shop {
 public:
  explicit Shop(InventoryValuationMethod method) : books_("inventory", method) {
    accounting_ = std::make_shared<AccountingService>(books_.storage(), nullptr, clock_);
    accounting_->seedDefaultAccounts(orgId_);
    inventory_ = std::make_shared<InventoryService>(
        books_.storage(), accounting_, std::make_shared<LocalProductRepository>(books_.db()), nullptr, clock_);
  }

  // A product holding `batches` open batches of 2 units each, at costs 10, 11, ... 19, 10, ...
  Product productWithBatches(const std::string& sku, int batches) {
    Product p;
    p.orgId = orgId_;
    p.sku = sku;
    p.name = "Product " + sku;
    p.costPrice = 14;
    p.currentStock = 2.0 * batches;
    p.stockValue = 0;
    p = inventory_->createProduct(p);
    db::Database& db = books_.db();
    db.write([&] {
      auto entries = db.collection<StockEntry>();
      for (int i = 0; i < batches; ++i) {
        StockEntry e;
        e.orgId = orgId_;
        e.productId = p.id;
        e.type = StockEntryType::purchase;
        e.quantity = 2;
        e.remainingQuantity = 2;
        e.unitCost = 10 + i % 10;
        e.totalValue = 2 * e.unitCost;
        e.date = DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'000 + int64_t{i} * 60'000'000);
        e.createdAt = e.date;
        entries.put(e);
      }
    });
    return p;
  }

  // `products` products and `entries` stock entries spread over them, a fifth with expiry dates.
  void catalogue(int products, int entries) {
    db::Database& db = books_.db();
    std::vector<int64_t> ids;
    db.write([&] {
      auto all = db.collection<Product>();
      for (int i = 0; i < products; ++i) {
        Product p;
        p.orgId = orgId_;
        p.sku = "C-" + std::to_string(i);
        p.name = "Catalogue " + std::to_string(i);
        p.currentStock = i % 40;
        p.stockValue = (i % 40) * 12.5;
        p.expiryAlertDays = i % 3 == 0 ? 30 : 0;
        all.put(p);
        ids.push_back(p.id);
      }
      auto stock = db.collection<StockEntry>();
      const DateTime now = clock_.now();
      for (int i = 0; i < entries; ++i) {
        StockEntry e;
        e.orgId = orgId_;
        e.productId = ids[static_cast<size_t>(i) % ids.size()];
        e.type = StockEntryType::purchase;
        e.quantity = 5;
        e.remainingQuantity = i % 2 == 0 ? 5 : 0;
        e.unitCost = 12.5;
        e.totalValue = 62.5;
        if (i % 5 == 0) e.expiryDate = now.addDays(i % 90 - 30);
        e.date = now.addSeconds(-i);
        e.createdAt = e.date;
        stock.put(e);
      }
    });
  }

  InventoryService& inventory() { return *inventory_; }
  db::Database& db() { return books_.db(); }
  const std::string& orgId() const { return orgId_; }
  FakeClock& clock() { return clock_; }

 private:
  bench::BenchStorage books_;
  FakeClock& clock_ = books_.clock();
  const std::string& orgId_ = books_.orgId();
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<InventoryService> inventory_;
};

// FIFO over 10,000 open batches, taking `quantity` (2 units a batch).
void drawFifo(benchmark::State& state, double quantity) {
  Shop shop(InventoryValuationMethod::fifo);
  const Product p = shop.productWithBatches("FIFO", 10'000);
  for (auto _ : state) {
    StockConsumptionResult result = shop.inventory().calculateStockConsumption(shop.orgId(), p.id, quantity);
    benchmark::DoNotOptimize(result.totalCost);
  }
}

void BM_FifoDrawFirstBatches_10000(benchmark::State& state) { drawFifo(state, 7); }
void BM_FifoDrawAllBatches_10000(benchmark::State& state) { drawFifo(state, 20'000); }

void BM_FifoDrawAllBatches_500(benchmark::State& state) {
  Shop shop(InventoryValuationMethod::fifo);
  const Product p = shop.productWithBatches("FIFO", 500);
  for (auto _ : state) {
    StockConsumptionResult result = shop.inventory().calculateStockConsumption(shop.orgId(), p.id, 1'000);
    benchmark::DoNotOptimize(result.totalCost);
  }
}

void BM_WeightedAverageDraw_10000(benchmark::State& state) {
  Shop shop(InventoryValuationMethod::weightedAverage);
  const Product p = shop.productWithBatches("AVG", 10'000);
  for (auto _ : state) {
    StockConsumptionResult result = shop.inventory().calculateStockConsumption(shop.orgId(), p.id, 20'000);
    benchmark::DoNotOptimize(result.totalCost);
  }
}

// Draw and write back in one transaction: what a sale of 7 units costs the stock side.
void BM_FifoDrawAndWrite_10000(benchmark::State& state) {
  Shop shop(InventoryValuationMethod::fifo);
  const Product p = shop.productWithBatches("FIFO", 10'000);
  db::Database& db = shop.inventory().database();
  for (auto _ : state) {
    StockConsumptionResult result = shop.inventory().calculateStockConsumption(shop.orgId(), p.id, 0.5);
    db.write([&] { shop.inventory().writeStockConsumption(result); });
  }
}

// One restock: ledgers found, one transaction with the journal entry, two ledgers, the product
// and the new batch.
void BM_PurchasePosting(benchmark::State& state) {
  Shop shop(InventoryValuationMethod::weightedAverage);
  const Product p = shop.productWithBatches("BUY", 100);
  PurchaseRequest request;
  request.orgId = shop.orgId();
  request.productId = p.id;
  request.quantity = 3;
  request.unitCost = 15;
  for (auto _ : state) {
    shop.clock().advanceMilliseconds(1);
    shop.inventory().recordPurchase(request);
  }
}

// The inventory home's three figures over 40,000 products and 200,000 stock entries, as the
// summary provider computes them.
void BM_InventorySummary_40000Products(benchmark::State& state) {
  Shop shop(InventoryValuationMethod::weightedAverage);
  shop.catalogue(40'000, 200'000);
  for (auto _ : state) {
    const double value = shop.inventory().getTotalInventoryValue(shop.orgId());
    const int64_t alerts =
        shop.inventory().getLowStockCount(shop.orgId()) + shop.inventory().getExpiringCount(shop.orgId());
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(alerts);
  }
}

// The low-stock and expiring lists themselves over the same catalogue (about 11,000 and 4,500 rows).
void BM_AlertLists_40000Products(benchmark::State& state) {
  Shop shop(InventoryValuationMethod::weightedAverage);
  shop.catalogue(40'000, 200'000);
  for (auto _ : state) {
    const size_t low = shop.inventory().getLowStockProducts(shop.orgId()).size();
    const size_t expiring = shop.inventory().getExpiringProducts(shop.orgId()).size();
    benchmark::DoNotOptimize(low + expiring);
  }
}

// The bell's expiring-stock list alone, over the same catalogue; `items` is its length, and
// `count_ms` the time of its count, the same query without reading the records.
void BM_ExpiringList_40000Products(benchmark::State& state) {
  Shop shop(InventoryValuationMethod::weightedAverage);
  shop.catalogue(40'000, 200'000);
  size_t items = 0;
  for (auto _ : state) {
    items = shop.inventory().getExpiringProducts(shop.orgId()).size();
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = static_cast<double>(items);
  // The same query counted instead of read: what the joined read adds to finding the batches.
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(shop.inventory().getExpiringCount(shop.orgId()));
  state.counters["count_ms"] = bench::millisecondsBetween(start, std::chrono::steady_clock::now());
}

// The catalogue's first search after a change to the books, over 100,000 products: each
// iteration writes one change (untimed), then times the search's first page and its count, as
// the catalogue's list asks for them. Changes: 0 a product's stock (what a sale or a purchase
// writes), 1 a product renamed, 2 a product added. The pages and counts are checked against a
// search that reads every product afresh.
void BM_FirstSearchAfterChange_100000Products(benchmark::State& state) {
  Shop shop(InventoryValuationMethod::weightedAverage);
  shop.catalogue(100'000, 0);
  const std::string search = "catalogue 4";
  InventoryService& inventory = shop.inventory();
  auto products = shop.db().collection<Product>();
  const auto result = [&](ProductRepository& repository) {
    std::vector<int64_t> ids;
    for (const Product& p : repository.findActiveByOrgPaginated(shop.orgId(), 30, 1, search)) ids.push_back(p.id);
    ids.push_back(repository.countActiveByOrg(shop.orgId(), search));
    return ids;
  };
  const auto check = [&] {
    LocalProductRepository afresh(shop.db());
    std::vector<int64_t> kept;
    for (const Product& p : inventory.getProductsPaginated(shop.orgId(), 1, search)) kept.push_back(p.id);
    kept.push_back(inventory.getProductsCount(shop.orgId(), search));
    return kept == result(afresh);
  };
  const std::vector<int64_t> ids = products.filter().findIds();
  benchmark::DoNotOptimize(inventory.getProductsCount(shop.orgId(), search));  // the texts read once
  std::vector<double> ms;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    shop.db().write([&] {
      if (state.range(0) == 2) {
        Product p;
        p.orgId = shop.orgId();
        p.sku = "N-" + std::to_string(n);
        p.name = "Catalogue 4 new " + std::to_string(n);
        products.put(p);
      } else {
        Product p = *products.get(ids[static_cast<size_t>(n * 7919) % ids.size()]);
        if (state.range(0) == 0) p.currentStock += 1;
        if (state.range(0) == 1) p.name = "Catalogue " + std::to_string(n * 37 % 1000) + " renamed";
        products.put(p);
      }
    });
    ++n;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Product> page = inventory.getProductsPaginated(shop.orgId(), 1, search);
    const int64_t count = inventory.getProductsCount(shop.orgId(), search);
    ms.push_back(bench::millisecondsBetween(start, std::chrono::steady_clock::now()));
    benchmark::DoNotOptimize(page.size() + static_cast<size_t>(count));
  }
  if (!check()) state.SkipWithError("the search differs from one that reads every product afresh");
  bench::reportPercentiles(state, ms);
}

// A key in a product picker over 100,000 products (a stock form's or the purchase invoice's
// product field): "c-9999" typed and deleted again, one search of at most 50 choices per key;
// arg 1 offers only products holding stock, as a decrease does. Each key's choices are checked
// against the products' query sorted by name with the same test in SQL, whose time per key is
// `sql_p50_ms` and `sql_p95_ms`.
void BM_PickerKeystroke_100000Products(benchmark::State& state) {
  Shop shop(InventoryValuationMethod::weightedAverage);
  shop.catalogue(100'000, 0);
  const bool inStockOnly = state.range(0) == 1;
  LocalProductRepository catalogue(shop.db());
  const std::string typed = "c-9999";
  std::vector<std::string> keys;
  for (size_t n = 1; n <= typed.size(); ++n) keys.push_back(typed.substr(0, n));
  for (size_t n = typed.size() - 1; n >= 1; --n) keys.push_back(typed.substr(0, n));
  const auto bySql = [&](const std::string& text) {
    ProductQuery query = shop.db().collection<Product>().filter().orgIdEqualTo(shop.orgId()).isActiveEqualTo();
    if (inStockOnly) query.greaterThan("currentStock", 0.0);
    query.group([&](ProductQuery& q) { q.nameContains(text).or_().skuContains(text); });
    return query.sortByName().limit(50).findIds();
  };
  benchmark::DoNotOptimize(catalogue.findPickable(shop.orgId(), "c", true, inStockOnly, 50));  // the texts read once
  std::vector<double> ms;
  std::vector<double> sqlMs;
  size_t key = 0;
  bool same = true;
  for (auto _ : state) {
    const std::string& text = keys[key++ % keys.size()];
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Product> choices = catalogue.findPickable(shop.orgId(), text, true, inStockOnly, 50);
    ms.push_back(bench::millisecondsBetween(start, std::chrono::steady_clock::now()));
    state.PauseTiming();
    const auto sqlStart = std::chrono::steady_clock::now();
    const std::vector<int64_t> expected = bySql(text);
    sqlMs.push_back(bench::millisecondsBetween(sqlStart, std::chrono::steady_clock::now()));
    std::vector<int64_t> ids;
    for (const Product& p : choices) ids.push_back(p.id);
    same = same && ids == expected;
    state.ResumeTiming();
  }
  if (!same) state.SkipWithError("the choices differ from the query's");
  bench::reportPercentiles(state, ms);
  bench::reportPercentiles(state, sqlMs, "sql_");
}

// 100,000 products by name, as the point of sale's snapshot holds them.
std::vector<Product> snapshotCatalogue() {
  static const char* const kWords[] = {"Rice",   "Dal",    "Oil",  "Noodles", "Tea",     "Cola",  "Water", "Milk",
                                       "Cheese", "Paneer", "Soap", "Paste",   "Biscuit", "Sugar", "Salt",  "Flour"};
  std::vector<Product> products;
  products.reserve(100'000);
  for (int i = 0; i < 100'000; ++i) {
    Product p;
    p.id = i + 1;
    p.name = std::string(kWords[i % 16]) + " " + kWords[(i / 16) % 16] + " " + std::to_string(i);
    p.sku = "SKU-" + std::to_string(100000 + i);
    p.currentStock = i % 97;
    products.push_back(std::move(p));
  }
  std::sort(products.begin(), products.end(), [](const Product& a, const Product& b) { return a.name < b.name; });
  return products;
}

// A key in the point of sale's search: "rice tea 4" typed and deleted, each key's selection
// made and its first 200 products read, as the grid's first screens do.
void BM_SnapshotSearch_100000Products(benchmark::State& state) {
  const auto index = ProductSearchIndex::build(snapshotCatalogue());
  const std::string typed = "rice tea 4";
  std::vector<std::string> keys;
  for (size_t n = 1; n <= typed.size(); ++n) keys.push_back(typed.substr(0, n));
  for (size_t n = typed.size(); n-- > 0;) keys.push_back(typed.substr(0, n));
  std::vector<double> ms;
  size_t key = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const ProductSelection shown = index->select(keys[key++ % keys.size()]);
    double stock = 0;
    for (size_t i = 0; i < std::min<size_t>(shown.size(), 200); ++i) stock += shown[i].currentStock;
    ms.push_back(bench::millisecondsBetween(start, std::chrono::steady_clock::now()));
    benchmark::DoNotOptimize(stock);
  }
  bench::reportPercentiles(state, ms);
}

// The snapshot after a sale of three products: their new stock put in place, the rest of the
// 100,000 as they were.
void BM_SaleSnapshot_100000Products(benchmark::State& state) {
  const auto index = ProductSearchIndex::build(snapshotCatalogue());
  std::vector<Product> sold;
  for (size_t at : {size_t{17}, size_t{50'000}, size_t{99'997}}) sold.push_back(index->products()[at]);
  std::vector<double> ms;
  for (auto _ : state) {
    for (Product& product : sold) product.currentStock -= 1;
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<const ProductSearchIndex> next = index->withReplaced(sold);
    ms.push_back(bench::millisecondsBetween(start, std::chrono::steady_clock::now()));
    if (!next) state.SkipWithError("the sold products were not put in place");
    benchmark::DoNotOptimize(next);
  }
  bench::reportPercentiles(state, ms);
}

}  // namespace

BENCHMARK(BM_PickerKeystroke_100000Products)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("stock")
    ->Iterations(44)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSearchAfterChange_100000Products)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("change")
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FifoDrawFirstBatches_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FifoDrawAllBatches_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FifoDrawAllBatches_500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeightedAverageDraw_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FifoDrawAndWrite_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PurchasePosting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InventorySummary_40000Products)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlertLists_40000Products)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpiringList_40000Products)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotSearch_100000Products)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaleSnapshot_100000Products)->Iterations(100)->Unit(benchmark::kMillisecond);
