/*
 * Checks the inventory screens' rules without drawing anything: the delayed search and paging
 * state, expiry chips, stock alert searches with their empty texts, and the catalog's category
 * filter. The home state gets a manual scheduler, so a test moves time forward itself and can stop
 * one millisecond before a search is applied. The other rules are called with small hand-built
 * products and stock items and compared by size, name or text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/screens/inventory/expiry_chip.h"
#include "core/screens/inventory/inventory_home_state.h"
#include "core/screens/inventory/product_catalog_filter.h"
#include "core/screens/inventory/stock_alert_lists.h"
#include "core/util/scheduler.h"

namespace quellix {
namespace {

using std::chrono::milliseconds;

TEST(InventoryHomeStateTest, SearchIsAppliedOnceAfterAQuiet500msAndGoesBackToPageOne) {
  ManualScheduler scheduler;
  int changes = 0;
  InventoryHomeState state(scheduler, [&] { ++changes; });
  state.setPage(4);
  EXPECT_EQ(changes, 1);
  // Each keystroke restarts the 500 ms wait. Typing at 0, 300 and 799 ms moves the deadline from
  // 500 to 800 and then to 1299, so "r" and "ri" are never applied.
  state.onSearchChanged("r");
  scheduler.advance(milliseconds(300));
  state.onSearchChanged("ri");
  scheduler.advance(milliseconds(499));
  state.onSearchChanged("ric");
  scheduler.advance(milliseconds(499));
  // At 1298 ms, 499 ms after the last keystroke, the old search and page 4 must still stand.
  EXPECT_EQ(state.appliedSearch(), "");
  EXPECT_EQ(state.page(), 4);
  EXPECT_TRUE(state.searchPending());
  scheduler.advance(milliseconds(1));
  EXPECT_EQ(state.appliedSearch(), "ric");
  EXPECT_EQ(state.page(), 1);
  // One change came from choosing page 4 and one from applying the search. Text and page change
  // together under a single notification, and the keystrokes themselves report nothing.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(state.listKey(), (ProductListParams{1, 30, std::string("ric")}));
  EXPECT_EQ(state.countKey(), std::optional<std::string>("ric"));

  // A chosen page keeps the search; a cleared search has no key text.
  state.setPage(2);
  EXPECT_EQ(state.listKey(), (ProductListParams{2, 30, std::string("ric")}));
  // Clearing the text waits out the same 500 ms as typing does, and it also leads back from page 2
  // to page 1.
  state.onSearchChanged("");
  scheduler.advance(milliseconds(500));
  EXPECT_EQ(state.listKey(), (ProductListParams{1, 30, std::nullopt}));
  EXPECT_EQ(state.countKey(), std::nullopt);
}

TEST(InventoryHomeStateTest, PendingSearchIsCancelledWithTheScreen) {
  ManualScheduler scheduler;
  int changes = 0;
  {
    InventoryHomeState state(scheduler, [&] { ++changes; });
    state.onSearchChanged("milk");
  }
  // The state is gone by now, while its 500 ms wait would end within this step. A timer that
  // outlived it would call into a destroyed object.
  scheduler.advance(milliseconds(600));
  EXPECT_EQ(changes, 0);
}

TEST(InventoryHomeStateTest, PageCountAndBar) {
  struct Case {
    int64_t products;
    int64_t pages;
    bool bar;
  };
  // Thirty products fill a page, rounded up: 31 need 2 pages and 61 need 3. An empty list still
  // has one page, and the count stops at 999, so 40000 products don't reach the 1334 pages they
  // would need. The bar appears from the second page on.
  const std::vector<Case> cases = {
      {0, 1, false}, {1, 1, false}, {30, 1, false}, {31, 2, true}, {60, 2, true}, {61, 3, true},
      {29970, 999, true}, {40000, 999, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InventoryHomeState::pageCount(c.products), c.pages) << c.products;
    EXPECT_EQ(InventoryHomeState::showsPagination(c.products), c.bar) << c.products;
  }
  EXPECT_TRUE(InventoryHomeState::cardsInOneRow(720));
  EXPECT_FALSE(InventoryHomeState::cardsInOneRow(719));
}

TEST(ExpiryChipTest, WholeDaysTruncatedTowardZero) {
  // The engine's day count for an expiry h hours away is trunc(h / 24).
  struct Case {
    int64_t hoursAway;
    std::string text;
    bool expired;
  };
  // Both 23 hours ahead and 20 hours past give day 0 and read "Today"; "Expired" needs a full day,
  // as with -30, which gives -1. The last row is 291 hours, or 12 whole days.
  const std::vector<Case> cases = {
      {23, "Today", false}, {30, "1 days", false}, {-20, "Today", false}, {-30, "Expired", true}, {24 * 12 + 3, "12 days", false},
  };
  for (const Case& c : cases) {
    // Integer division in C++ cuts toward zero, which is the day count described above; rounding
    // down would turn -20 hours into -1 and show "Expired" too early.
    const ExpiryChip chip = ExpiryChip::of(c.hoursAway / 24);
    EXPECT_EQ(chip.text, c.text) << c.hoursAway;
    EXPECT_EQ(chip.expired, c.expired) << c.hoursAway;
  }
}

Product alertProduct(std::string name, std::string sku) {
  Product p;
  p.name = std::move(name);
  p.sku = std::move(sku);
  return p;
}

// The SKU is fixed to "X", which none of the expiry searches below contain, so a match must come
// from the name or the batch number.
ExpiringStockItem expiringItem(std::string name, std::optional<std::string> batch, double remaining) {
  ExpiringStockItem item;
  item.product = alertProduct(std::move(name), "X");
  item.stockEntry.batchNumber = std::move(batch);
  item.stockEntry.remainingQuantity = remaining;
  return item;
}

TEST(StockAlertListsTest, SearchByNameSkuOrBatchIgnoringCase) {
  const std::vector<Product> products = {alertProduct("Basmati Rice", "RICE-1"), alertProduct("Salt", "SKU-9")};
  // An empty search keeps the whole list.
  EXPECT_EQ(StockAlertLists::filterLowStock(products, "").size(), 2u);
  ASSERT_EQ(StockAlertLists::filterLowStock(products, "sku-9").size(), 1u);
  EXPECT_EQ(StockAlertLists::filterLowStock(products, "sku-9")[0].name, "Salt");
  EXPECT_EQ(StockAlertLists::filterLowStock(products, "BASMATI").size(), 1u);
  // Not trimmed: a trailing blank is part of the text.
  EXPECT_EQ(StockAlertLists::filterLowStock(products, "salt ").size(), 0u);

  const std::vector<ExpiringStockItem> items = {expiringItem("Milk", std::string("ABC-1"), 2),
                                                expiringItem("Curd", std::nullopt, 1)};
  ASSERT_EQ(StockAlertLists::filterExpiring(items, "abc").size(), 1u);
  EXPECT_EQ(StockAlertLists::filterExpiring(items, "abc")[0].product.name, "Milk");
  EXPECT_EQ(StockAlertLists::filterExpiring(items, "cur").size(), 1u);
  // The "N/A" shown for a missing batch number is display text and must not be found by a search.
  EXPECT_EQ(StockAlertLists::filterExpiring(items, "n/a").size(), 0u);
}

// The first argument says whether the list was empty before any search. If so, the general text is
// used even when a search is typed; otherwise the text quotes the search as it was entered.
TEST(StockAlertListsTest, EmptyViewsAndExpiringSubtitle) {
  EXPECT_EQ(StockAlertLists::lowStockEmpty(true, "").title, "No Low Stock Items");
  const StockAlertEmptyText none = StockAlertLists::lowStockEmpty(false, "Xyz");
  EXPECT_EQ(none.title, "No Matches");
  EXPECT_EQ(none.message, "No low stock items match 'Xyz'.");
  EXPECT_EQ(StockAlertLists::expiringEmpty(true, "a").message, "Your inventory has no items expiring soon.");
  EXPECT_EQ(StockAlertLists::expiringEmpty(false, "Xyz").message, "No expiring items match 'Xyz'.");

  EXPECT_EQ(StockAlertLists::expiringSubtitle(expiringItem("Milk", std::string("B-7"), 12), "Mar 05, 2026"),
            "Batch: B-7 \u2022 Expires: Mar 05, 2026\nQty: 12.0");
  EXPECT_EQ(StockAlertLists::expiringSubtitle(expiringItem("Milk", std::nullopt, 2.5), "Mar 05, 2026"),
            "Batch: N/A \u2022 Expires: Mar 05, 2026\nQty: 2.5");
}

TEST(ProductCatalogFilterTest, CategoryFilterEmptyTextAndChipTaps) {
  std::vector<Product> products = {alertProduct("A", "1"), alertProduct("B", "2"), alertProduct("C", "3")};
  products[0].categoryId = 5;
  products[1].categoryId = 6;
  // No chosen category means no filtering, while a category without products gives an empty list,
  // not the full one.
  EXPECT_EQ(ProductCatalogFilter::byCategory(products, std::nullopt).size(), 3u);
  ASSERT_EQ(ProductCatalogFilter::byCategory(products, 5).size(), 1u);
  EXPECT_EQ(ProductCatalogFilter::byCategory(products, 5)[0]->name, "A");
  EXPECT_TRUE(ProductCatalogFilter::byCategory(products, 7).empty());

  // The wording depends on the search text: with one, nothing matched; without one, the catalog
  // itself is presented as empty.
  EXPECT_EQ(ProductCatalogFilter::emptyText("milk").title, "No matches found");
  EXPECT_EQ(ProductCatalogFilter::emptyText("").title, "No products in catalog");

  // Tapping a chip selects it, tapping the selected one again clears the choice, and tapping
  // another switches straight to it. Tapping the chip without a category clears the choice too.
  EXPECT_EQ(ProductCatalogFilter::afterChipTap(std::nullopt, 5), std::optional<int64_t>(5));
  EXPECT_EQ(ProductCatalogFilter::afterChipTap(5, 5), std::nullopt);
  EXPECT_EQ(ProductCatalogFilter::afterChipTap(5, 6), std::optional<int64_t>(6));
  EXPECT_EQ(ProductCatalogFilter::afterChipTap(5, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace quellix
