// The inventory home's product list over 100,000 products in the database, offscreen: the engine's
// page and count calls the list's providers make, the list model, the product rows' delegate and
// the view, without the providers around them.
//   first page: page 1 of 30 by name and the count of every active product, shown and painted;
//   keystroke: a search applied (typing "rice tea 4" and deleting it again, one key at a time):
//              page 1 and the count for that text (name, SKU or brand, any case), shown and painted.
// Each iteration is one event; p50 and p95 of the iterations are reported as counters (ms), and
// query_p50/query_p95 for the two engine calls alone, count_p50/count_p95 for the count.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/inventory/product_list_model.h"
#include "app/inventory/product_list_tile.h"
#include "app/theme/app_theme.h"
#include "core/accounting/accounting_service.h"
#include "core/inventory/inventory_service.h"
#include "core/screens/inventory/inventory_home_state.h"
#include "core/storage/repositories.h"
#include "support/bench_storage.h"
#include "support/latency_percentiles.h"

namespace {

using quellix::Product;

constexpr int kProductCount = 100000;

// 100,000 active products named from 16 words, one in five with a brand.
class BigCatalogue {
 public:
  BigCatalogue() {
    static const char* const kWords[] = {"Rice", "Dal", "Oil", "Noodles", "Tea", "Cola", "Water", "Milk",
                                         "Cheese", "Paneer", "Soap", "Paste", "Biscuit", "Sugar", "Salt", "Flour"};
    quellix::db::Database& db = books_.db();
    db.write([&] {
      auto products = db.collection<Product>();
      for (int i = 0; i < kProductCount; ++i) {
        Product p;
        p.orgId = books_.orgId();
        p.name = std::string(kWords[i % 16]) + " " + kWords[(i / 16) % 16] + " " + std::to_string(i);
        p.sku = "SKU-" + std::to_string(100000 + i);
        if (i % 5 == 0) p.brand = std::string("Brand ") + kWords[(i / 5) % 16];
        p.sellingPrice = 10 + i % 500;
        p.currentStock = i % 97;
        p.lowStockAlert = 10;
        products.put(p);
      }
    });
    accounting_ = std::make_shared<quellix::AccountingService>(books_.storage(), nullptr, books_.clock());
    inventory_ = std::make_shared<quellix::InventoryService>(
        books_.storage(), accounting_, std::make_shared<quellix::LocalProductRepository>(books_.db()), nullptr,
        books_.clock());
  }

  quellix::InventoryService& inventory() { return *inventory_; }
  const std::string& orgId() const { return books_.orgId(); }

 private:
  quellix::bench::BenchStorage books_{"inventory-screens"};
  std::shared_ptr<quellix::AccountingService> accounting_;
  std::shared_ptr<quellix::InventoryService> inventory_;
};

BigCatalogue& catalogue() {
  static BigCatalogue books;
  return books;
}

// The home's list: the rows of one page in the view of a 1280 x 800 window.
struct PageView {
  quellix::app::ThemeData theme = quellix::app::AppTheme::lightTheme();
  quellix::app::ProductListModel model;
  quellix::app::ProductListTile* tile = new quellix::app::ProductListTile(theme, model);
  QListView view;

  PageView() {
    tile->setMoney(std::make_shared<quellix::OrgMoneyFormatters>("NPR"));
    view.setModel(&model);
    view.setItemDelegate(tile);
    view.setUniformItemSizes(true);
    view.resize(1232, 700);
    view.show();
    QApplication::processEvents();
  }
  void show(std::vector<Product> rows) {
    model.setProducts(std::move(rows));
    view.doItemsLayout();
    view.viewport()->repaint();
    QApplication::processEvents();
  }
};

using quellix::bench::millisecondsBetween;
using quellix::bench::reportPercentiles;

// One list key through the engine and onto the screen; the count is what the page bar needs.
int64_t showPage(BigCatalogue& books, PageView& page, const std::optional<std::string>& search,
                 std::vector<double>& queryMs, std::vector<double>& countMs) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<Product> rows = books.inventory().getProductsPaginated(books.orgId(), 1, search);
  const auto counting = std::chrono::steady_clock::now();
  const int64_t count = books.inventory().getProductsCount(books.orgId(), search);
  const auto counted = std::chrono::steady_clock::now();
  queryMs.push_back(millisecondsBetween(start, counted));
  countMs.push_back(millisecondsBetween(counting, counted));
  page.show(std::move(rows));
  return quellix::InventoryHomeState::pageCount(count);
}

void BM_FirstPageAndCount(benchmark::State& state) {
  BigCatalogue& books = catalogue();
  PageView page;
  std::vector<double> ms;
  std::vector<double> queryMs;
  std::vector<double> countMs;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(showPage(books, page, std::nullopt, queryMs, countMs));
    ms.push_back(millisecondsBetween(start, std::chrono::steady_clock::now()));
  }
  reportPercentiles(state, ms);
  reportPercentiles(state, queryMs, "query_");
  reportPercentiles(state, countMs, "count_");
}
BENCHMARK(BM_FirstPageAndCount)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_SearchKeystrokeToPage(benchmark::State& state) {
  BigCatalogue& books = catalogue();
  PageView page;
  const std::string typed = "rice tea 4";
  std::vector<std::string> queries;
  for (size_t n = 1; n <= typed.size(); ++n) queries.push_back(typed.substr(0, n));
  for (size_t n = typed.size(); n-- > 1;) queries.push_back(typed.substr(0, n));
  std::vector<double> ms;
  std::vector<double> queryMs;
  std::vector<double> countMs;
  size_t at = 0;
  for (auto _ : state) {
    const std::string& query = queries[at++ % queries.size()];
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(showPage(books, page, query, queryMs, countMs));
    ms.push_back(millisecondsBetween(start, std::chrono::steady_clock::now()));
  }
  reportPercentiles(state, ms);
  reportPercentiles(state, queryMs, "query_");
  reportPercentiles(state, countMs, "count_");
}
BENCHMARK(BM_SearchKeystrokeToPage)->Unit(benchmark::kMillisecond)->Iterations(190);

}  // namespace
