// The point-of-sale product area on 100,000 products, offscreen: the real item model, delegate
// and view of the screen, without the providers around them.
//   keystroke: the search of the product list's shared snapshot (name or SKU contains the text, any
//              case) over every product, the model reset with the selection, the grid laid out as
//              far as the view does at once (its first batch, more than a window shows; the rest
//              follows in batches between events) and its visible cards painted;
//   cart change: one cart line's quantity changed, the product→cart-quantity map rebuilt from the
//              cart, the model told of the rows that moved, and the view's repaint of them.
// Each iteration is one event; p50 and p95 of the iterations are reported as counters (ms); for
// the keystroke, view_p50/view_p95 leave out the filter, which the product provider runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/pos/product_delegate.h"
#include "app/pos/product_grid_model.h"
#include "app/pos/product_view.h"
#include "app/theme/app_theme.h"
#include "core/inventory/cart/cart_state.h"
#include "core/inventory/product_search_index.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/screens/pos/pos_money.h"
#include "core/screens/pos/product_availability.h"
#include "support/latency_percentiles.h"

namespace {

using quellix::CartItem;
using quellix::CartState;
using quellix::Product;

constexpr int kProducts = 100000;

std::vector<Product> catalogue() {
  static const char* const kWords[] = {"Rice", "Dal", "Oil", "Noodles", "Tea", "Cola", "Water", "Milk",
                                       "Cheese", "Paneer", "Soap", "Paste", "Biscuit", "Sugar", "Salt", "Flour"};
  std::vector<Product> products;
  products.reserve(kProducts);
  for (int i = 0; i < kProducts; ++i) {
    Product p;
    p.id = i + 1;
    p.name = std::string(kWords[i % 16]) + " " + kWords[(i / 16) % 16] + " " + std::to_string(i);
    p.sku = "SKU-" + std::to_string(100000 + i);
    p.sellingPrice = 10 + i % 500;
    p.currentStock = i % 97;
    p.lowStockAlert = 10;
    products.push_back(std::move(p));
  }
  std::sort(products.begin(), products.end(), [](const Product& a, const Product& b) { return a.name < b.name; });
  return products;
}

struct Area {
  std::unique_ptr<quellix::AppLocalizations> l10n = quellix::lookupAppLocalizations("en");
  quellix::app::ThemeData theme = quellix::app::AppTheme::lightTheme();
  quellix::app::ProductGridModel model;
  quellix::app::ProductDelegate* delegate = new quellix::app::ProductDelegate(theme, *l10n, model);
  quellix::app::ProductView view{delegate};

  Area() {
    delegate->setMoney(quellix::posMoneyFormat("NPR"));
    view.setModel(&model);
    view.resize(720, 700);  // the product pane of a 1280 px window
    view.show();
    QApplication::processEvents();
  }
  void paint() {
    view.viewport()->repaint();
    QApplication::processEvents();
  }
};

using quellix::bench::millisecondsBetween;
using quellix::bench::reportPercentiles;

void BM_KeystrokeToLaidOutGrid(benchmark::State& state) {
  Area area;
  // The snapshot is made once per change of the product list, not per key.
  const auto index = quellix::ProductSearchIndex::build(catalogue());
  area.model.setProducts(index->select(""));
  // Typing "rice tea 4" and deleting it again, one key at a time.
  const std::string typed = "rice tea 4";
  std::vector<std::string> queries;
  for (size_t n = 1; n <= typed.size(); ++n) queries.push_back(typed.substr(0, n));
  for (size_t n = typed.size(); n-- > 0;) queries.push_back(typed.substr(0, n));
  std::vector<double> ms;
  std::vector<double> viewMs;  // the screen's own share: model reset, layout and paint
  size_t at = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // As in the program: the provider's value is replaced, then its listener resets the model.
    quellix::ProductSelection shown = index->select(queries[at++ % queries.size()]);
    const auto filtered = std::chrono::steady_clock::now();
    area.model.setProducts(std::move(shown));
    area.view.doItemsLayout();
    area.paint();
    const auto end = std::chrono::steady_clock::now();
    ms.push_back(millisecondsBetween(start, end));
    viewMs.push_back(millisecondsBetween(filtered, end));
  }
  reportPercentiles(state, ms);
  reportPercentiles(state, viewMs, "view_");
}
BENCHMARK(BM_KeystrokeToLaidOutGrid)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_CartChangeToBadges(benchmark::State& state) {
  Area area;
  const auto index = quellix::ProductSearchIndex::build(catalogue());
  const quellix::ProductSelection products = index->products();
  area.model.setProducts(index->select(""));
  area.paint();
  CartState cart;
  for (int i = 0; i < 30; ++i) {
    CartItem item;
    item.id = std::to_string(i);
    item.product = products[static_cast<size_t>(i) * 7];
    item.unit = item.product.unit;
    item.quantity = 1;
    cart.items.push_back(item);
  }
  std::vector<double> ms;
  int step = 0;
  for (auto _ : state) {
    cart.items[static_cast<size_t>(step % 30)].quantity += (step % 2 == 0) ? 1 : -1;
    ++step;
    const auto start = std::chrono::steady_clock::now();
    area.model.setAvailability(quellix::ProductAvailability::of(cart));
    QApplication::processEvents();  // the view repaints what the change marked
    ms.push_back(millisecondsBetween(start, std::chrono::steady_clock::now()));
  }
  reportPercentiles(state, ms);
}
BENCHMARK(BM_CartChangeToBadges)->Unit(benchmark::kMillisecond)->Iterations(500);

// A whole screenful of cards painted again, as when a dialog over the grid closes.
void BM_FullGridPaint(benchmark::State& state) {
  Area area;
  const auto index = quellix::ProductSearchIndex::build(catalogue());
  area.model.setProducts(index->select(""));
  area.paint();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    area.paint();
    ms.push_back(millisecondsBetween(start, std::chrono::steady_clock::now()));
  }
  reportPercentiles(state, ms);
}
BENCHMARK(BM_FullGridPaint)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
