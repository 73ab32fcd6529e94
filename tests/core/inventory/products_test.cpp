#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "core/db/errors.h"
#include "inventory_fixture.h"

namespace quellix::testing {
namespace {

class ProductsTest : public InventoryTest {
 protected:
  Product withFields(const std::string& name, const std::string& sku, std::optional<std::string> brand = std::nullopt) {
    Product p;
    p.orgId = orgId();
    p.name = name;
    p.sku = sku;
    p.brand = std::move(brand);
    return inventory_->createProduct(p);
  }
  void deactivate(Product p) {
    p.isActive = false;
    inventory_->updateProduct(p);
  }
  StockEntry expiring(const Product& p, DateTime expiry, double remainingQuantity = 5) {
    StockEntry e = addBatch(p, 5, 1, DateTime::local(2024, 6, 1));
    e.expiryDate = expiry;
    e.remainingQuantity = remainingQuantity;
    db().write([&] { db().collection<StockEntry>().put(e); });
    return e;
  }
  std::vector<std::string> names(const std::vector<Product>& products) {
    std::vector<std::string> out;
    for (const Product& p : products) out.push_back(p.name);
    return out;
  }
};

TEST_F(ProductsTest, CreateAndUpdateMarkTheProductForUpload) {
  Product blank;
  blank.orgId = orgId();
  blank.sku = "A";
  blank.syncId = std::string("");
  blank.syncStatus = 0;
  const Product created = inventory_->createProduct(blank);
  EXPECT_GT(created.id, 0);
  ASSERT_TRUE(created.syncId.has_value());
  EXPECT_EQ(created.syncId->size(), 36u);
  EXPECT_EQ(created.syncStatus, 1);
  EXPECT_EQ(created.createdAt, now());
  EXPECT_EQ(created.updatedAt, created.createdAt);

  Product kept;
  kept.orgId = orgId();
  kept.sku = "B";
  kept.syncId = std::string("server-key");
  EXPECT_EQ(inventory_->createProduct(kept).syncId, "server-key");

  Product changed = *inventory_->getProductById(created.id);
  changed.syncStatus = 0;
  changed.currentStock = 99;  // stored as passed
  storage_.clock().advanceMilliseconds(1000);
  inventory_->updateProduct(changed);
  const Product stored = product(created.id);
  EXPECT_EQ(stored.syncStatus, 1);
  EXPECT_EQ(stored.updatedAt, now());
  EXPECT_DOUBLE_EQ(stored.currentStock, 99);

  Product clash;
  clash.orgId = orgId();
  clash.sku = "A";
  EXPECT_THROW(inventory_->createProduct(clash), db::UniqueConstraintError);
  EXPECT_EQ(db().collection<Product>().count(), 2);
  EXPECT_EQ(inventory_->getProductBySku(orgId(), "A")->id, created.id);
  EXPECT_FALSE(inventory_->getProductBySku(orgId(), "a").has_value());
  EXPECT_FALSE(inventory_->getProductById(777).has_value());
}

// A price or cost that is not a finite number of zero or more is refused at every door of the
// service, in the product form's words, and nothing of the refused write is stored.
TEST_F(ProductsTest, APriceAProductCannotHaveGetsInByNoDoor) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Refused {
    double sellingPrice, costPrice;
    const char* message;
  };
  const Refused cases[] = {
      {-40, 30, "Selling Price: Must not be negative"}, {40, -0.01, "Cost Price: Must not be negative"},
      {-7, -30, "Selling Price: Must not be negative"}, {std::nan(""), 0, "Selling Price: Invalid number"},
      {inf, 0, "Selling Price: Invalid number"},        {5, -inf, "Cost Price: Invalid number"},
      {5, std::nan(""), "Cost Price: Invalid number"},
  };
  const Product stored = addProduct("Stored", 12, 0, 0, "S-1");
  const auto message = [](const std::function<void()>& write) -> std::string {
    try {
      write();
    } catch (const Error& e) {
      return e.what();
    }
    return "stored";
  };
  for (const Refused& r : cases) {
    SCOPED_TRACE(r.message);
    Product priced;
    priced.orgId = orgId();
    priced.sku = "N";
    priced.sellingPrice = r.sellingPrice;
    priced.costPrice = r.costPrice;
    EXPECT_EQ(message([&] { inventory_->createProduct(priced); }), r.message) << "create";

    Product edited = product(stored.id);
    edited.sellingPrice = r.sellingPrice;
    edited.costPrice = r.costPrice;
    EXPECT_EQ(message([&] { inventory_->updateProduct(edited); }), r.message) << "update";
    EXPECT_EQ(message([&] {
                inventory_->updateProductFields(stored.id, [&](Product& p) {
                  p.sellingPrice = r.sellingPrice;
                  p.costPrice = r.costPrice;
                });
              }),
              r.message)
        << "field update";

    EXPECT_EQ(db().collection<Product>().count(), 1);
    const Product now = product(stored.id);
    EXPECT_EQ(now.costPrice, 12);
    EXPECT_EQ(now.sellingPrice, 0);
    EXPECT_EQ(now.syncStatus, stored.syncStatus);
  }
  // Zero is a price a product may have, at every door.
  Product edited = product(stored.id);
  edited.costPrice = 0;
  inventory_->updateProduct(edited);
  EXPECT_EQ(inventory_->updateProductFields(stored.id, [](Product& p) { p.sellingPrice = 0; }).costPrice, 0);
}

TEST_F(ProductsTest, SearchMatchesNameSkuOrBrandAndPagesByThirty) {
  withFields("Tea", "T-1", std::string("ABCO"));
  withFields("Coffee", "C-1");
  EXPECT_EQ(names(inventory_->getProductsPaginated(orgId(), 1, std::string("abc"))), (std::vector<std::string>{"Tea"}));
  EXPECT_EQ(inventory_->getProductsCount(orgId(), std::string("c-1")), 1);
  EXPECT_EQ(inventory_->getProductsCount(orgId(), std::string("")), 2);
  EXPECT_EQ(inventory_->getProductsCount(orgId(), std::nullopt), 2);

  for (int i = 0; i < 40; ++i) {
    const std::string name = std::string("Item ") + (i < 10 ? "0" : "") + std::to_string(i);
    withFields(name, name);
  }
  const auto page2 = inventory_->getProductsPaginated(orgId(), 2, std::string("item"));
  ASSERT_EQ(page2.size(), 10u);
  EXPECT_EQ(page2.front().name, "Item 30");
  EXPECT_EQ(inventory_->getProducts(orgId()).size(), 42u);
}

TEST_F(ProductsTest, InactiveProductsLeaveTheListsAndFigures) {
  const Product low = addProduct("Low", 1, 5, 50);
  Product gone = addProduct("Gone", 1, 1, 70);
  deactivate(gone);
  EXPECT_EQ(names(inventory_->getProducts(orgId())), (std::vector<std::string>{"Low"}));
  EXPECT_EQ(inventory_->getProductsCount(orgId(), std::nullopt), 1);
  EXPECT_EQ(names(inventory_->getLowStockProducts(orgId())), (std::vector<std::string>{"Low"}));
  EXPECT_DOUBLE_EQ(inventory_->getTotalInventoryValue(orgId()), 50);
  EXPECT_DOUBLE_EQ(inventory_->getTotalInventoryValue("another-org"), 0);

  // Its batches are still reported when they near expiry.
  gone.expiryAlertDays = 7;
  gone.isActive = false;
  inventory_->updateProduct(gone);
  expiring(gone, now().addDays(3));
  ASSERT_EQ(inventory_->getExpiringProducts(orgId()).size(), 1u);
  (void)low;
}

TEST_F(ProductsTest, LowStockNeedsAThresholdAboveZero) {
  struct Case {
    double alert, stock;
    bool low;
  };
  const Case cases[] = {{5, 5, true}, {5, 5.0004, true}, {5, 5.01, false}, {0, -3, false}, {-1, -3, false},
                        {10, 0, true}};
  int n = 0;
  for (const Case& c : cases) {
    Product p = addProduct("P" + std::to_string(n++), 1, c.stock);
    p.lowStockAlert = c.alert;
    inventory_->updateProduct(p);
  }
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].low) expected.push_back("P" + std::to_string(i));
  }
  EXPECT_EQ(names(inventory_->getLowStockProducts(orgId())), expected);
  EXPECT_EQ(inventory_->getLowStockCount(orgId()), static_cast<int64_t>(expected.size()));
}

TEST_F(ProductsTest, ExpiringBatchesWithinTheAlertDays) {
  Product watched = addProduct("Milk");
  watched.expiryAlertDays = 7;
  inventory_->updateProduct(watched);
  Product ignored = addProduct("Salt");
  ignored.expiryAlertDays = 0;
  inventory_->updateProduct(ignored);
  Product oneDay = addProduct("Bread");
  oneDay.expiryAlertDays = 1;
  inventory_->updateProduct(oneDay);

  const StockEntry soon = expiring(watched, now().addDays(3));
  expiring(watched, now().addDays(8));                         // beyond the alert days
  expiring(watched, now().addDays(-20), 0);                    // sold out: no alert
  expiring(ignored, now().addDays(3));                         // alerts off for the product
  const StockEntry past = expiring(oneDay, now().addDays(-20));
  const StockEntry hoursAhead = expiring(oneDay, now().addSeconds(10 * 3600));
  const StockEntry hoursPast = expiring(oneDay, now().addSeconds(-10 * 3600));
  const StockEntry dayAndMore = expiring(oneDay, now().addSeconds(-30 * 3600));
  const StockEntry edge = expiring(watched, now().addDays(8).addMicroseconds(-1));  // 7 days and a bit

  const auto items = inventory_->getExpiringProducts(orgId());
  std::vector<std::pair<int64_t, int64_t>> seen;
  for (const ExpiringStockItem& item : items) seen.emplace_back(item.stockEntry.id, item.daysUntilExpiry);
  EXPECT_EQ(seen, (std::vector<std::pair<int64_t, int64_t>>{
                      {soon.id, 3}, {past.id, -20}, {hoursAhead.id, 0}, {hoursPast.id, 0}, {dayAndMore.id, -1},
                      {edge.id, 7}}));
  EXPECT_EQ(items.front().product.name, "Milk");
  EXPECT_EQ(inventory_->getExpiringCount(orgId()), static_cast<int64_t>(items.size()));
}

// The count reads no product rows: its products' alert days come by key for a few batches and
// from their index for many. Over random batches it must stay the list's length on both sides.
TEST_F(ProductsTest, ExpiringCountIsTheListsLengthForFewAndManyBatches) {
  std::mt19937 random(20261218);
  std::vector<Product> products;
  for (int i = 0; i < 12; ++i) {
    Product p = addProduct("E" + std::to_string(i));
    p.expiryAlertDays = static_cast<int>(random() % 9) - 1;  // -1 to 7: some without alerts
    if (i == 11) p.expiryAlertDays = std::numeric_limits<int64_t>::max();  // every batch is due
    inventory_->updateProduct(p);
    products.push_back(p);
  }
  const StockEntry model = expiring(products[0], now().addDays(2));
  auto addBatches = [&](int n) {
    db().write([&] {
      for (int i = 0; i < n; ++i) {
        StockEntry batch = model;
        batch.id = db::kAutoIncrement;
        batch.productId = products[random() % products.size()].id;
        batch.expiryDate = now().addSeconds(static_cast<int64_t>(random() % (30 * 86'400)) - 20 * 86'400);
        batch.remainingQuantity = random() % 4 == 0 ? 0 : 3;
        db().collection<StockEntry>().put(batch);
      }
    });
  };
  addBatches(300);
  const auto few = static_cast<int64_t>(inventory_->getExpiringProducts(orgId()).size());
  EXPECT_EQ(inventory_->getExpiringCount(orgId()), few);
  EXPECT_GT(few, 0);
  addBatches(3'000);
  const auto many = static_cast<int64_t>(inventory_->getExpiringProducts(orgId()).size());
  EXPECT_EQ(inventory_->getExpiringCount(orgId()), many);
  EXPECT_GT(many, 1'000);
}

// The list is read in one query over batches and products; each item must hold the same two
// records that reading the batch and then its product by id gives.
TEST_F(ProductsTest, ExpiringItemsHoldTheStoredBatchAndProduct) {
  Product milk = addProduct("Milk", 12, 9, 108);
  milk.expiryAlertDays = 5;
  milk.brand = "Dairy";
  milk.taxRate = 13;
  inventory_->updateProduct(milk);
  Product archived = addProduct("Yoghurt");
  archived.expiryAlertDays = 3;
  archived.isActive = false;
  inventory_->updateProduct(archived);

  StockEntry expired = expiring(milk, now().addDays(-2));
  expired.batchNumber = "B-1";
  expired.notes = "cold room";
  db().write([&] { db().collection<StockEntry>().put(expired); });
  const StockEntry soon = expiring(archived, now().addDays(1));
  expiring(milk, now().addDays(4), 0);  // empty: no alert
  StockEntry elsewhere = expiring(milk, now().addDays(1));
  elsewhere.orgId = "another-org";
  db().write([&] { db().collection<StockEntry>().put(elsewhere); });
  const StockEntry later = expiring(milk, now().addDays(5));

  const auto items = inventory_->getExpiringProducts(orgId());
  ASSERT_EQ(items.size(), 3u);
  const std::vector<int64_t> order{items[0].stockEntry.id, items[1].stockEntry.id, items[2].stockEntry.id};
  EXPECT_EQ(order, (std::vector<int64_t>{expired.id, soon.id, later.id}));
  for (const ExpiringStockItem& item : items) {
    const auto entry = db().collection<StockEntry>().get(item.stockEntry.id);
    const auto product = db().collection<Product>().get(entry->productId);
    EXPECT_EQ(item.stockEntry.toJson(), entry->toJson());
    EXPECT_EQ(item.product.toJson(), product->toJson());
  }
  EXPECT_EQ(items[0].daysUntilExpiry, -2);
  EXPECT_FALSE(items[1].product.isActive);
}

TEST_F(ProductsTest, HistoryFilterIncludesItsWholeEndDay) {
  const Product p = addProduct("Oil");
  const Product other = addProduct("Ghee");
  addBatch(p, 1, 1, DateTime::local(2024, 3, 1));
  addBatch(p, 1, 1, DateTime::local(2024, 3, 31, 18));
  addBatch(p, 1, 1, DateTime::local(2024, 4, 1));
  addBatch(p, 1, 1, DateTime::local(2024, 2, 29, 23, 59, 58));
  addBatch(other, 1, 1, DateTime::local(2024, 3, 10));

  StockHistoryFilter march;
  march.orgId = orgId();
  march.startDate = DateTime::local(2024, 3, 1);
  march.endDate = DateTime::local(2024, 3, 31);
  EXPECT_EQ(inventory_->getStockEntriesCount(march), 3);
  march.productId = p.id;
  const auto page = inventory_->getStockEntriesPaginated(march, 1);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].date, DateTime::local(2024, 3, 31, 18));
  march.type = StockEntryType::sale;
  EXPECT_EQ(inventory_->getStockEntriesCount(march), 0);

  for (int i = 0; i < 55; ++i) addBatch(other, 1, 1, DateTime::local(2024, 1, 1).addSeconds(-i));
  StockHistoryFilter all;
  all.orgId = orgId();
  all.productId = other.id;
  const auto second = inventory_->getStockEntriesPaginated(all, 2);
  ASSERT_EQ(second.size(), 6u);
  EXPECT_EQ(second.front().date, DateTime::local(2024, 1, 1).addSeconds(-49));  // the 51st newest
  EXPECT_EQ(inventory_->getStockEntries(orgId(), p.id).front().date, DateTime::local(2024, 4, 1));
}

// The history's count comes from counts the database keeps and its deeper pages are read from
// the oldest end: both must agree with the rows themselves through every kind of change.
TEST_F(ProductsTest, HistoryCountsAndPagesAgreeWithTheRowsThroughChanges) {
  const Product oil = addProduct("Oil");
  const Product ghee = addProduct("Ghee");
  std::vector<StockEntry> entries;
  for (int i = 0; i < 130; ++i) {
    StockEntry e = addBatch(i % 3 ? oil : ghee, 1, 1, DateTime::local(2024, 1, 1).addSeconds((i / 4) * 60));
    e.type = i % 5 ? StockEntryType::purchase : StockEntryType::sale;  // four at each time: ties by id
    db().write([&] { db().collection<StockEntry>().put(e); });
    entries.push_back(e);
  }
  auto check = [&](const char* step) {
    for (std::optional<int64_t> productId : {std::optional<int64_t>(), std::optional<int64_t>(oil.id)}) {
      for (std::optional<StockEntryType> type :
           {std::optional<StockEntryType>(), std::optional(StockEntryType::sale)}) {
        StockHistoryFilter filter;
        filter.orgId = orgId();
        filter.productId = productId;
        filter.type = type;
        const std::string what = std::string(step) + (productId ? ", one product" : "") + (type ? ", sales" : "");
        const auto expected = db().collection<StockEntry>().filter().history(filter).sortByDateDesc().findAll();
        EXPECT_EQ(inventory_->getStockEntriesCount(filter), static_cast<int64_t>(expected.size())) << what;
        std::vector<int64_t> paged;
        for (int64_t page = 1; page <= static_cast<int64_t>(expected.size()) / 50 + 2; ++page) {
          for (const StockEntry& e : inventory_->getStockEntriesPaginated(filter, page)) paged.push_back(e.id);
        }
        std::vector<int64_t> ids;
        for (const StockEntry& e : expected) ids.push_back(e.id);
        EXPECT_EQ(paged, ids) << what;
      }
    }
  };
  check("as stored");
  db().write([&] {
    auto stored = db().collection<StockEntry>();
    stored.remove(entries[0].id);
    StockEntry moved = entries[1];
    moved.productId = ghee.id;
    moved.type = StockEntryType::sale;
    stored.put(moved);
    StockEntry retyped = entries[5];
    retyped.type = StockEntryType::purchase;
    stored.put(retyped);
  });
  check("after a removal, a move and a new type");
  db().write([&] { db().collection<StockEntry>().clear(); });
  check("cleared");
}

}  // namespace
}  // namespace quellix::testing
