// Products pulled from the cloud never take over another product's history: a SKU freed by a
// rename on the other device is freed here first, a row that cannot be stored waits aside and
// is named, and a price a product cannot have is never stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/storage/row_sync_service.h"
#include "core/util/uuid.h"
#include "sync_fixture.h"

namespace quellix {
namespace {

using testing::Installation;
using testing::messageOf;
using testing::StandIn;
using Notice = CatalogRemoteSyncService::PullNotice;

class ProductRowSyncTest : public ::testing::Test {
 protected:
  // Every row in a page of its own, so the order of the pages is the order of the rows.
  static std::shared_ptr<CatalogRemoteSyncService> serviceOf(Installation& at) {
    return std::make_shared<CatalogRemoteSyncService>(at.preferences(), at.storePtr(), at.client(), 1);
  }
  static std::string push(Installation& at) {
    auto service = serviceOf(at);
    return messageOf(at.await([&](auto done) { service->pushCatalogs(done); }));
  }
  // The notices of a pull that must not fail.
  static std::vector<std::string> pull(Installation& at) {
    auto service = serviceOf(at);
    EXPECT_EQ(messageOf(at.await([&](auto done) { service->pullCatalogs(false, done); })), "");
    std::vector<std::string> named;
    for (const Notice& n : service->lastPullNotices()) {
      static const char* const kinds[] = {"merged", "not updated", "kept aside", "price refused"};
      named.push_back(std::string(kinds[static_cast<int>(n.kind)]) + ": " + n.name + " " + n.sku);
    }
    return named;
  }

  // A product change as the product service leaves it: marked, stamped now and keyed.
  static Product& changed(Installation& at, Product& p) {
    p.syncStatus = 1;
    p.updatedAt = at.clock().now();
    if (!p.syncId) p.syncId = uuidV4();
    at.db().write([&] { at.db().collection<Product>().put(p); });
    return p;
  }
  static Product entered(Installation& at, const std::string& sku, const std::string& name, double cost = 5) {
    Product p;
    p.orgId = at.store().getOrganization()->orgId;
    p.sku = sku;
    p.name = name;
    p.costPrice = cost;
    p.sellingPrice = cost * 2;
    p.createdAt = at.clock().now();
    return changed(at, p);
  }
  // A stock movement as the stock postings write it: the entry, the product's figures and its
  // time, without marking it for upload.
  static void moved(Installation& at, int64_t productId, StockEntryType type, double quantity) {
    at.db().write([&] {
      Product p = *at.db().collection<Product>().get(productId);
      StockEntry e;
      e.orgId = p.orgId;
      e.productId = p.id;
      e.type = type;
      e.quantity = quantity;
      e.remainingQuantity = quantity > 0 ? quantity : 0;
      e.unitCost = p.costPrice;
      e.totalValue = quantity * p.costPrice;
      e.date = at.clock().now();
      e.createdAt = e.date;
      at.db().collection<StockEntry>().put(e);
      p.currentStock += quantity;
      p.stockValue += e.totalValue;
      p.updatedAt = at.clock().now();
      at.db().collection<Product>().put(p);
    });
  }
  static std::optional<Product> bySyncId(Installation& at, const std::string& syncId) {
    return at.db().collection<Product>().filter().syncIdEqualTo(syncId).findFirst();
  }
  // The quantities of a product's movements, in the order written.
  static std::vector<double> movements(Installation& at, int64_t productId) {
    std::vector<double> out;
    for (const StockEntry& e : at.db().collection<StockEntry>().filter().productIdEqualTo(productId).findAll())
      out.push_back(e.quantity);
    return out;
  }
  static int64_t products(Installation& at) { return at.db().collection<Product>().count(); }

  StandIn standIn;
};

// On A the SKU of a product with a history is given to a new product, and the old one, renamed,
// is then edited or sold; B, which has the old product with a history of its own, pulls. The
// new product's row comes first (it changed first), each row in a page of its own.
TEST_F(ProductRowSyncTest, ASkuFreedByARenameOnTheOtherDeviceKeepsEveryMovementOnItsOwnProduct) {
  enum class Then { edited, sold, soldHereToo };
  for (const Then then : {Then::edited, Then::sold, Then::soldHereToo}) {
    SCOPED_TRACE(static_cast<int>(then));
    StandIn server;
    Installation a(server.signedUpUser("owner@example.com"));
    Installation b(server.signIn("owner@example.com"));
    Product rice = entered(a, "RICE-1", "Rice 1 kg");
    moved(a, rice.id, StockEntryType::openingStock, 10);
    ASSERT_EQ(push(a), "");
    EXPECT_TRUE(pull(b).empty());
    const int64_t riceHere = bySyncId(b, *rice.syncId)->id;
    moved(b, riceHere, StockEntryType::openingStock, 6);
    moved(b, riceHere, StockEntryType::sale, -2);

    a.clock().advanceMilliseconds(60'000);
    rice = *a.db().collection<Product>().get(rice.id);
    rice.sku = "RICE-1-OLD";
    rice.name = "Rice 1 kg (old pack)";
    changed(a, rice);
    a.clock().advanceMilliseconds(1'000);
    const Product riceNew = entered(a, "RICE-1", "Rice 1 kg (new pack)", 6);
    a.clock().advanceMilliseconds(1'000);
    if (then == Then::edited) {
      rice = *a.db().collection<Product>().get(rice.id);
      rice.description = "Last of the old pack";
      changed(a, rice);
    } else {
      moved(a, rice.id, StockEntryType::sale, -3);
    }
    ASSERT_EQ(push(a), "");
    // B sells the old pack after all of that: its own change is the newer one.
    if (then == Then::soldHereToo) {
      b.clock().advanceMilliseconds(120'000);
      moved(b, riceHere, StockEntryType::sale, -1);
    }

    const std::vector<std::string> named = pull(b);
    const Product old = *bySyncId(b, *rice.syncId);
    EXPECT_EQ(old.id, riceHere) << "the old product keeps its key";
    const std::vector<double> history =
        then == Then::soldHereToo ? std::vector<double>{6, -2, -1} : std::vector<double>{6, -2};
    EXPECT_EQ(movements(b, riceHere), history);
    if (then == Then::soldHereToo) {
      // The local sale is newer than the rename, so the old product keeps the SKU here: the new
      // product waits aside, named, and is never merged into the old one.
      EXPECT_EQ(old.sku, "RICE-1");
      EXPECT_FALSE(bySyncId(b, *riceNew.syncId));
      EXPECT_EQ(named, std::vector<std::string>{"kept aside: Rice 1 kg (new pack) RICE-1"});
      EXPECT_EQ(pull(b), named) << "a later pull tries it again, and still does not merge it";
      EXPECT_EQ(products(b), 1);
      // Renamed here too, the SKU is free and the next pull stores the new product.
      Product renamed = *bySyncId(b, *rice.syncId);
      renamed.sku = "RICE-1-OLD";
      changed(b, renamed);
      EXPECT_TRUE(pull(b).empty());
    } else {
      EXPECT_EQ(old.sku, "RICE-1-OLD");
      EXPECT_EQ(old.name, "Rice 1 kg (old pack)");
      EXPECT_TRUE(named.empty());
    }
    const std::optional<Product> fresh = bySyncId(b, *riceNew.syncId);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->id, riceHere);
    EXPECT_EQ(fresh->sku, "RICE-1");
    EXPECT_EQ(fresh->name, "Rice 1 kg (new pack)");
    EXPECT_TRUE(movements(b, fresh->id).empty()) << "the new product starts with no history here";
    EXPECT_EQ(products(b), 2);
    EXPECT_FALSE(b.preferences()->contains(
        CatalogRemoteSyncService::watermarkKey(CatalogRemoteSyncService::kKeptAsideProducts, b.userId())));

    // Back on A, nothing moved either.
    ASSERT_EQ(push(b), "");
    pull(a);
    EXPECT_EQ(bySyncId(a, *rice.syncId)->id, rice.id);
    EXPECT_EQ(bySyncId(a, *riceNew.syncId)->id, riceNew.id);
    const std::vector<double> there =
        then == Then::edited ? std::vector<double>{10} : std::vector<double>{10, -3};
    EXPECT_EQ(movements(a, rice.id), there);
    EXPECT_TRUE(movements(a, riceNew.id).empty());
  }
}

// The same product entered on both devices (one SKU, two sync ids), with no row of the local one
// in the pull, is still the one product: the local one, with its history, takes the cloud's key.
TEST_F(ProductRowSyncTest, TheSameProductEnteredOnBothDevicesIsStillMerged) {
  Installation a(standIn.signedUpUser("owner@example.com"));
  Installation b(standIn.signIn("owner@example.com"));
  Product dalHere = entered(b, "DAL-1", "Dal (here)");
  dalHere.orgId = a.store().getOrganization()->orgId;  // one organisation on both devices
  changed(b, dalHere);
  moved(b, dalHere.id, StockEntryType::openingStock, 4);
  a.clock().advanceMilliseconds(1'000);
  const Product dal = entered(a, "DAL-1", "Dal 1 kg");
  ASSERT_EQ(push(a), "");

  EXPECT_EQ(pull(b), std::vector<std::string>{"merged: Dal (here) DAL-1"});
  const Product merged = *bySyncId(b, *dal.syncId);
  EXPECT_EQ(merged.id, dalHere.id);
  EXPECT_EQ(merged.name, "Dal 1 kg");
  EXPECT_EQ(movements(b, merged.id), std::vector<double>{4});
  EXPECT_EQ(products(b), 1);
  EXPECT_TRUE(pull(b).empty());
}

// A pulled row whose selling or cost price is below zero is never stored, whether its product is
// new here or not; it is kept aside and named at every pull, never stops the pull, and is
// replaced by the product's next row.
TEST_F(ProductRowSyncTest, APulledPriceAProductCannotHaveIsKeptAsideAndNamed) {
  Installation a(standIn.signedUpUser("owner@example.com"));
  Installation b(standIn.signIn("owner@example.com"));
  Product known = entered(a, "OIL-1", "Oil");
  ASSERT_EQ(push(a), "");
  pull(b);

  a.clock().advanceMilliseconds(1'000);
  struct Priced {
    const char* sku;
    double selling, cost;
  };
  std::vector<Product> refused;
  // A millisecond apart, so the rows come in this order.
  for (const Priced& p : {Priced{"NEG-1", -40, 30}, Priced{"NEG-2", 40, -0.01}}) {
    a.clock().advanceMilliseconds(1);
    Product r = entered(a, p.sku, std::string("Priced ") + p.sku);
    r.sellingPrice = p.selling;
    r.costPrice = p.cost;
    refused.push_back(changed(a, r));
  }
  a.clock().advanceMilliseconds(1);
  known.costPrice = -7;
  changed(a, known);
  a.clock().advanceMilliseconds(1);
  const Product fine = entered(a, "FINE-1", "Fine");
  ASSERT_EQ(push(a), "");

  const std::vector<std::string> expected = {"price refused: Priced NEG-1 NEG-1", "price refused: Priced NEG-2 NEG-2",
                                             "price refused: Oil OIL-1"};
  EXPECT_EQ(pull(b), expected);
  EXPECT_TRUE(bySyncId(b, *fine.syncId)) << "the rows after them are stored";
  for (const Product& r : refused) EXPECT_FALSE(bySyncId(b, *r.syncId));
  EXPECT_EQ(bySyncId(b, *known.syncId)->costPrice, 5) << "the product here keeps its price";
  EXPECT_EQ(pull(b), expected) << "named again at the next pull";

  a.clock().advanceMilliseconds(1'000);
  known.costPrice = 7;
  changed(a, known);
  refused[0].sellingPrice = 40;
  changed(a, refused[0]);
  ASSERT_EQ(push(a), "");
  EXPECT_EQ(pull(b), std::vector<std::string>{"price refused: Priced NEG-2 NEG-2"});
  EXPECT_EQ(bySyncId(b, *known.syncId)->costPrice, 7);
  EXPECT_EQ(bySyncId(b, *refused[0].syncId)->sellingPrice, 40);
}

}  // namespace
}  // namespace quellix
