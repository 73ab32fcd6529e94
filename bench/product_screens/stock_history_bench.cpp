// One page of the stock movement history over large books: 400,000 movements of 100,000
// products, read the way the history screen reads a page (the page, its products, the count),
// the first, middle and last pages, with a type filter and for one product, and the page's
// grouping by day.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "core/formatting/org_date_formatters.h"
#include "core/inventory/inventory_service.h"
#include "core/screens/inventory/stock_history.h"
#include "core/storage/repositories.h"
#include "core/util/scheduler.h"
#include "support/bench_storage.h"

namespace {

using namespace quellix;

constexpr int kProducts = 100'000;
constexpr int kMovements = 400'000;

// The books, built once for every benchmark of the program.
class HistoryBooks {
 public:
  HistoryBooks() : books_("stock_history") {
    accounting_ = std::make_shared<AccountingService>(books_.storage(), nullptr, books_.clock());
    inventory_ = std::make_shared<InventoryService>(
        books_.storage(), accounting_, std::make_shared<LocalProductRepository>(books_.db()), nullptr, books_.clock());
    db::Database& db = books_.db();
    std::vector<int64_t> ids;
    db.write([&] {
      auto products = db.collection<Product>();
      for (int i = 0; i < kProducts; ++i) {
        Product p;
        p.orgId = books_.orgId();
        p.sku = "SKU-" + std::to_string(i);
        p.name = "Product " + std::to_string(i);
        products.put(p);
        ids.push_back(p.id);
      }
      auto entries = db.collection<StockEntry>();
      const StockEntryType types[] = {StockEntryType::purchase, StockEntryType::sale, StockEntryType::sale,
                                      StockEntryType::adjustment};
      for (int i = 0; i < kMovements; ++i) {
        StockEntry e;
        e.orgId = books_.orgId();
        e.productId = ids[static_cast<size_t>(i % kProducts)];
        e.type = types[i % 4];
        e.quantity = e.type == StockEntryType::sale ? -1 : 2;
        e.unitCost = 10;
        e.totalValue = e.quantity * 10;
        e.runningStock = 40;
        e.date = DateTime::local(2020, 1, 1).addSeconds(int64_t{i} * 300);
        e.createdAt = e.date;
        entries.put(e);
      }
    });
    loader_ = std::make_unique<StockHistoryLoader>(books_.storage(), inventory_);
  }

  const StockHistoryLoader& loader() const { return *loader_; }

 private:
  bench::BenchStorage books_;
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<InventoryService> inventory_;
  std::unique_ptr<StockHistoryLoader> loader_;
};

HistoryBooks& historyBooks() {
  static HistoryBooks books;
  return books;
}

// Args: the page, and the filter (0 none, 1 one type, 2 one product). p95 over the iterations.
void BM_HistoryPage(benchmark::State& state) {
  const StockHistoryLoader& loader = historyBooks().loader();
  StockHistoryQuery query;
  query.page = state.range(0);
  if (state.range(1) == 1) query.type = StockEntryType::adjustment;
  if (state.range(1) == 2) query.productId = 1;
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    StockHistoryPage page = loader.load(query);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(page.rows.data());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}
// The first, middle and last pages of all types (8,000 pages), of one type (2,000) and of one product.
BENCHMARK(BM_HistoryPage)
    ->Args({1, 0})
    ->Args({4000, 0})
    ->Args({8000, 0})
    ->Args({1, 1})
    ->Args({1000, 1})
    ->Args({2000, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

void BM_HistoryGrouping(benchmark::State& state) {
  const StockHistoryLoader& loader = historyBooks().loader();
  ManualScheduler scheduler;
  StockHistory history([&loader](const StockHistoryQuery& query) { return loader.load(query); }, scheduler);
  history.reload();
  scheduler.runPending();
  const OrgDateFormatters dates;
  for (auto _ : state) {
    auto groups = history.groups(dates);
    benchmark::DoNotOptimize(groups.data());
  }
}
BENCHMARK(BM_HistoryGrouping)->Unit(benchmark::kMicrosecond);

}  // namespace
