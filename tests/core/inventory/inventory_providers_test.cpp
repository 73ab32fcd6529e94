#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/inventory/inventory_providers.h"
#include "core/inventory/product_category_providers.h"
#include "core/inventory/product_search_providers.h"
#include "core/state/runtime_providers.h"
#include "inventory_fixture.h"

namespace quellix::testing {
namespace {

using std::chrono::milliseconds;

std::vector<Override> overridesFor(StorageFixture& storage, std::shared_ptr<FakeAuthService> auth) {
  return {localStorageServiceProvider.overrideWithValue(storage.servicePtr()), authServiceProvider.overrideWithValue(auth),
          schedulerProvider.overrideWithValue(std::shared_ptr<Scheduler>(&storage.scheduler(), [](Scheduler*) {}))};
}

template <class List>
std::vector<std::string> names(const AsyncValue<List>& value) {
  std::vector<std::string> out;
  for (const Product& p : value.value()) out.push_back(p.name);
  return out;
}

class InventoryProvidersTest : public InventoryTest {
 protected:
  InventoryProvidersTest() : container_(overridesFor(storage_, auth_)) {}
  // Delivers the database's change notifications.
  void settle() { storage_.scheduler().runPending(); }
  void type(const std::string& text) { container_.notifier(productSearchQueryProvider).setState(text); }

  ProviderContainer container_;
};

TEST_F(InventoryProvidersTest, SearchFiltersOnceTheTextHasStoodStill) {
  addProduct("Abc Tea", 1, 0, 0, "T-1");
  addProduct("Abd Rice", 1, 0, 0, "X-100");
  Product branded = addProduct("Plain", 1, 0, 0, "P-1");
  branded.brand = std::string("ABCO");
  inventory_->updateProduct(branded);
  settle();

  std::vector<std::vector<std::string>> seen;
  Subscription s = container_.listen(
      filteredProductListProvider,
      [&](const AsyncValue<ProductSelection>& v) {
        if (v.hasValue()) seen.push_back(names(v));
      },
      true);
  // The catalogue is read off the window's thread.
  EXPECT_TRUE(seen.empty());
  settle();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen.back().size(), 3u);

  type("ab");
  storage_.scheduler().advance(milliseconds(200));
  type("abc");
  storage_.scheduler().advance(milliseconds(399));
  EXPECT_EQ(seen.size(), 1u);  // nothing yet
  storage_.scheduler().advance(milliseconds(1));
  ASSERT_EQ(seen.size(), 2u);  // one filtering, by the last text; the brand is not searched
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"Abc Tea"}));
  EXPECT_EQ(container_.read(debouncedProductSearchProvider), "abc");
  // The catalogue's paged list does search the brand.
  EXPECT_EQ(names(container_.read(paginatedProductsProvider(ProductListParams{1, 30, std::string("abc")}))),
            (std::vector<std::string>{"Abc Tea", "Plain"}));

  type("x-1");
  storage_.scheduler().advance(milliseconds(400));
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"Abd Rice"}));
  type("");
  storage_.scheduler().advance(milliseconds(400));
  EXPECT_EQ(seen.back().size(), 3u);
}

TEST_F(InventoryProvidersTest, ListsFollowProductChanges) {
  Product tea = addProduct("Tea", 1, 2, 20);
  addProduct("Rice", 1, 50, 500);
  settle();
  std::vector<std::vector<std::string>> listed;
  Subscription list = container_.listen(
      productListProvider,
      [&](const AsyncValue<std::vector<Product>>& v) {
        if (!v.isLoading()) listed.push_back(names(v));  // read on a worker
      },
      true);
  std::vector<double> values;
  Subscription summary = container_.listen(
      inventorySummaryProvider,
      [&](const AsyncValue<InventorySummary>& v) {
        if (!v.isLoading()) values.push_back(v.value().totalValue);
      },
      true);
  settle();  // the summary is counted off the UI thread
  EXPECT_EQ(listed.back(), (std::vector<std::string>{"Rice", "Tea"}));
  EXPECT_EQ(values.back(), 520);
  EXPECT_EQ(container_.read(inventoryAlertCountProvider), 1);

  tea.isActive = false;
  inventory_->updateProduct(tea);
  settle();
  EXPECT_EQ(listed.back(), (std::vector<std::string>{"Rice"}));
  EXPECT_EQ(values.back(), 500);
  EXPECT_EQ(container_.read(inventoryAlertCountProvider), 0);
  EXPECT_EQ(container_.read(productsCountProvider(std::nullopt)).value(), 1);
  EXPECT_EQ(names(container_.read(productsProvider)), (std::vector<std::string>{"Rice"}));
  settle();
  EXPECT_LE(listed.size(), 3u);  // no endless rebuilding
}

// A purchase changes one product's stock: the next list is the last one with that product read
// again. A product that joins the list, leaves it or moves in it makes the whole list read anew.
TEST_F(InventoryProvidersTest, TheSearchListReadsAgainOnlyTheProductsWritten) {
  Product oil = addProduct("Oil", 10, 3, 30);
  Product tea = addProduct("Tea", 1, 2, 20);
  settle();
  Subscription s = container_.listen(filteredProductListProvider, [](const AsyncValue<ProductSelection>&) {});
  settle();
  const auto shown = [&] { return container_.read(productSearchIndexProvider).value(); };
  const std::shared_ptr<const ProductSearchIndex> first = shown();
  ASSERT_EQ(first->products().size(), 2u);

  PurchaseRequest r;
  r.orgId = orgId();
  r.productId = oil.id;
  r.quantity = 2;
  r.unitCost = 10;
  inventory_->recordPurchase(r);
  settle();
  const std::shared_ptr<const ProductSearchIndex> bought = shown();
  EXPECT_TRUE(bought->replacedFrom(*first));
  EXPECT_EQ(bought->replacedPositions(), (std::vector<uint32_t>{0}));
  EXPECT_EQ(bought->products()[0].currentStock, 5);

  struct Case {
    const char* what;
    std::function<void()> write;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"a new product", [&] { addProduct("Flour"); }, {"Flour", "Oil", "Tea"}},
      {"a new name",
       [&] {
         tea.name = "Black Tea";
         inventory_->updateProduct(tea);
       },
       {"Black Tea", "Flour", "Oil"}},
      {"an archived product",
       [&] {
         oil = product(oil.id);
         oil.isActive = false;
         inventory_->updateProduct(oil);
       },
       {"Black Tea", "Flour"}},
  };
  for (const Case& c : cases) {
    const std::shared_ptr<const ProductSearchIndex> before = shown();
    c.write();
    settle();
    const std::shared_ptr<const ProductSearchIndex> after = shown();
    EXPECT_FALSE(after->replacedFrom(*before)) << c.what;
    std::vector<std::string> listed;
    for (const Product& p : after->products()) listed.push_back(p.name);
    EXPECT_EQ(listed, c.names) << c.what;
  }
}

TEST_F(InventoryProvidersTest, AlertCountAddsLowStockProductsAndExpiringBatches) {
  for (int i = 0; i < 3; ++i) addProduct("Low" + std::to_string(i), 1, 1, 1);
  Product milk = addProduct("Milk", 1, 100, 100);
  milk.expiryAlertDays = 5;
  inventory_->updateProduct(milk);
  for (int i = 0; i < 2; ++i) {
    StockEntry e = addBatch(milk, 50, 1, DateTime::local(2024, 6, 1));
    e.expiryDate = now().addDays(2);
    db().write([&] { db().collection<StockEntry>().put(e); });
  }
  container_.read(inventoryAlertCountProvider);
  container_.read(lowStockProductsProvider);
  container_.read(expiringProductsProvider);
  settle();  // counted and listed off the UI thread
  EXPECT_EQ(container_.read(inventoryAlertCountProvider), 5);
  EXPECT_EQ(container_.read(lowStockProductsProvider).value().size(), 3u);
  EXPECT_EQ(container_.read(expiringProductsProvider).value().size(), 2u);
}

TEST_F(InventoryProvidersTest, EqualPageKeysShareOneList) {
  const ProductListParams a{2, 30, std::nullopt};
  const ProductListParams b{2, 30, std::nullopt};
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<ProductListParams>()(a), std::hash<ProductListParams>()(b));
  EXPECT_NE(a, (ProductListParams{2, 50, std::nullopt}));
  EXPECT_EQ(&container_.read(paginatedProductsProvider(a)), &container_.read(paginatedProductsProvider(b)));
}

TEST_F(InventoryProvidersTest, BatchesAndMovementsFollowThePurchases) {
  const Product oil = addProduct("Oil");
  const StockEntry old = addBatch(oil, 3, 9, DateTime::local(2024, 1, 1));
  settle();
  std::vector<std::vector<int64_t>> seen;
  Subscription s = container_.listen(
      availableBatchesProvider(oil.id),
      [&](const AsyncValue<std::vector<StockEntry>>& v) {
        std::vector<int64_t> ids;
        for (const StockEntry& e : v.value()) ids.push_back(e.id);
        seen.push_back(ids);
      },
      true);
  EXPECT_EQ(seen.back(), (std::vector<int64_t>{old.id}));

  PurchaseRequest r;
  r.orgId = orgId();
  r.productId = oil.id;
  r.quantity = 2;
  r.unitCost = 10;
  container_.read(inventoryServiceProvider)->recordPurchase(r);
  settle();
  ASSERT_EQ(seen.back().size(), 2u);
  EXPECT_EQ(seen.back().front(), old.id);
  EXPECT_EQ(container_.read(productStockEntriesProvider(oil.id)).value().size(), 2u);
}

TEST_F(InventoryProvidersTest, ANewAccountMakesANewService) {
  const auto before = container_.read(inventoryServiceProvider);
  auth_->setUser(AuthUser{});
  EXPECT_NE(before.get(), container_.read(inventoryServiceProvider).get());
  EXPECT_EQ(container_.read(productCategoryServiceProvider)->getCategories(orgId()).size(), 13u);
}

TEST(InventoryProvidersWithoutOrganisationTest, EverythingIsEmpty) {
  StorageFixture storage(false);
  ProviderContainer container(overridesFor(storage, std::make_shared<FakeAuthService>()));
  const InventorySummary summary = container.read(inventorySummaryProvider).value();
  EXPECT_EQ(summary.totalValue, 0);
  EXPECT_EQ(summary.lowStockCount + summary.expiringCount, 0);
  EXPECT_EQ(container.read(inventoryAlertCountProvider), 0);
  EXPECT_TRUE(container.read(productsProvider).value().empty());
  EXPECT_TRUE(container.read(productListProvider).value().empty());
  EXPECT_TRUE(container.read(filteredProductListProvider).value().empty());
  EXPECT_EQ(container.read(productsCountProvider(std::nullopt)).value(), 0);
  EXPECT_TRUE(container.read(paginatedProductsProvider(ProductListParams{})).value().empty());
  EXPECT_TRUE(container.read(expiringProductsProvider).value().empty());
  EXPECT_TRUE(container.read(lowStockProductsProvider).value().empty());
  EXPECT_TRUE(container.read(productStockEntriesProvider(1)).value().empty());
  EXPECT_TRUE(container.read(availableBatchesProvider(1)).value().empty());
}

}  // namespace
}  // namespace quellix::testing
