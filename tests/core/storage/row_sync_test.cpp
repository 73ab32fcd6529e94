#include "core/storage/row_sync_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>

#include "core/model/note.h"
#include "core/model/product.h"
#include "core/model/tracking_order.h"
#include "core/storage/row_sync_providers.h"
#include "core/util/shutdown.h"
#include "core/util/uuid.h"
#include "sync_fixture.h"

namespace quellix {
namespace {

using testing::Installation;
using testing::messageOf;
using testing::RecordingTransport;
using testing::StandIn;

class RowSyncTest : public ::testing::Test {
 protected:
  static std::shared_ptr<CatalogRemoteSyncService> serviceOf(Installation& at,
                                                              std::shared_ptr<Preferences> preferences = nullptr) {
    return std::make_shared<CatalogRemoteSyncService>(preferences ? preferences : at.preferences(), at.storePtr(),
                                                      at.client());
  }
  static std::exception_ptr sync(Installation& at) {
    auto service = serviceOf(at);
    return at.await([&](auto done) { service->syncCatalog(done); });
  }
  static std::exception_ptr push(Installation& at) {
    auto service = serviceOf(at);
    return at.await([&](auto done) { service->pushCatalogs(done); });
  }
  static std::exception_ptr pull(Installation& at, bool forceAll = false) {
    auto service = serviceOf(at);
    return at.await([&](auto done) { service->pullCatalogs(forceAll, done); });
  }

  // A record as the program's writers leave a change: marked, stamped and keyed.
  template <class T>
  static T& changed(Installation& at, T& record) {
    record.syncStatus = 1;
    record.updatedAt = at.clock().now();
    if (!record.syncId) record.syncId = uuidV4();
    at.db().write([&] { at.db().collection<T>().put(record); });
    return record;
  }
  static Product newProduct(Installation& at, const std::string& sku) {
    Product p;
    p.orgId = at.store().getOrganization()->orgId;
    p.sku = sku;
    p.name = "Product " + sku;
    p.createdAt = at.clock().now();
    return p;
  }
  static Note newNote(Installation& at, const std::string& content) {
    Note n;
    n.orgId = at.store().getOrganization()->orgId;
    n.content = content;
    n.date = at.clock().now();
    n.colorValue = 0xFF336699;
    n.createdAt = at.clock().now();
    return n;
  }
  template <class T>
  static std::optional<T> bySyncId(Installation& at, const std::string& syncId) {
    return at.db().collection<T>().filter().syncIdEqualTo(syncId).findFirst();
  }
  // `count` products waiting for upload, seven in every thirty with a description.
  static void addChangedProducts(Installation& at, int count) {
    at.db().write([&] {
      for (int i = 0; i < count; ++i) {
        Product p = newProduct(at, "SKU-" + std::to_string(i));
        if (i % 30 < 7) p.description = "described";
        p.syncId = uuidV4();
        p.syncStatus = 1;
        p.updatedAt = at.clock().now();
        at.db().collection<Product>().put(p);
      }
    });
  }
  template <class T>
  static int64_t marked(Installation& at) {
    return at.db().collection<T>().filter().syncStatusEqualTo(1).count();
  }

  StandIn standIn;
};

TEST_F(RowSyncTest, TwoInstallationsOfOneUserConverge) {
  Installation a(standIn.signedUpUser("owner@example.com"));
  Installation b(standIn.signIn("owner@example.com"));

  Product product = newProduct(a, "SKU-1");
  product.description = "Blue";
  product.brand = "Acme";
  product.costPrice = 12.5;
  product.currentStock = 7;
  product.valuationMethodOverride = InventoryValuationMethod::fifo;
  product.taxRate = 13;
  changed(a, product);
  Note note = newNote(a, "Call the supplier");
  changed(a, note);
  TrackingOrder order;
  order.type = TrackingOrderType::vendor;
  order.partyName = "Supplier";
  order.date = a.clock().now();
  order.status = TrackingOrderStatus::wishlist;
  order.items = {TrackingOrderItem{std::string("Rice"), 2.5, std::nullopt}, TrackingOrderItem{}};
  order.note = "urgent";
  order.createdAt = a.clock().now();
  changed(a, order);

  ASSERT_EQ(sync(a), nullptr);
  EXPECT_EQ(marked<Product>(a) + marked<Note>(a) + marked<TrackingOrder>(a), 0);
  ASSERT_EQ(sync(b), nullptr);

  auto pulled = bySyncId<Product>(b, *product.syncId);
  ASSERT_TRUE(pulled);
  EXPECT_EQ(pulled->name, "Product SKU-1");
  EXPECT_EQ(pulled->orgId, product.orgId);
  EXPECT_EQ(pulled->brand, "Acme");
  EXPECT_EQ(pulled->description, "Blue");
  EXPECT_EQ(pulled->costPrice, 12.5);
  EXPECT_EQ(pulled->currentStock, 7);
  EXPECT_EQ(pulled->taxRate, 13);
  EXPECT_EQ(pulled->valuationMethodOverride, InventoryValuationMethod::fifo);
  EXPECT_TRUE(pulled->updatedAt.isAtSameMomentAs(product.updatedAt));
  EXPECT_TRUE(pulled->createdAt.isAtSameMomentAs(product.createdAt));
  EXPECT_EQ(pulled->syncStatus, 0);
  auto pulledNote = bySyncId<Note>(b, *note.syncId);
  ASSERT_TRUE(pulledNote);
  EXPECT_EQ(pulledNote->content, "Call the supplier");
  EXPECT_EQ(pulledNote->colorValue, 0xFF336699);
  auto pulledOrder = bySyncId<TrackingOrder>(b, *order.syncId);
  ASSERT_TRUE(pulledOrder);
  EXPECT_EQ(pulledOrder->type, TrackingOrderType::vendor);
  EXPECT_EQ(pulledOrder->status, TrackingOrderStatus::wishlist);
  ASSERT_EQ(pulledOrder->items.size(), 2u);
  EXPECT_EQ(pulledOrder->items[0].name, "Rice");
  EXPECT_EQ(pulledOrder->items[0].quantity, 2.5);
  EXPECT_EQ(pulledOrder->note, "urgent");
  const std::string key = CatalogRemoteSyncService::watermarkKey(CatalogRemoteSyncService::kProductWatermark,
                                                                 b.userId());
  EXPECT_EQ(b.preferences()->getString(key), product.updatedAt.toUtc().toIso8601());

  // An edit that clears fields, and a deleted note, travel the same way.
  a.clock().advanceMilliseconds(60'000);
  product = *bySyncId<Product>(a, *product.syncId);
  product.brand.reset();
  product.description.reset();
  product.taxRate.reset();
  product.name = "Renamed";
  changed(a, product);
  note = *bySyncId<Note>(a, *note.syncId);
  note.isDeleted = true;
  changed(a, note);
  ASSERT_EQ(sync(a), nullptr);
  EXPECT_FALSE(bySyncId<Note>(a, *note.syncId)) << "the pull removes the uploaded tombstone";
  ASSERT_EQ(sync(b), nullptr);

  pulled = bySyncId<Product>(b, *product.syncId);
  ASSERT_TRUE(pulled);
  EXPECT_EQ(pulled->name, "Renamed");
  EXPECT_FALSE(pulled->brand);
  EXPECT_FALSE(pulled->description);
  EXPECT_FALSE(pulled->taxRate);
  EXPECT_FALSE(bySyncId<Note>(b, *note.syncId));
  EXPECT_EQ(b.db().collection<Product>().count(), 1);
}

TEST_F(RowSyncTest, TheNewerSideWinsAndSkippedRowsStillMoveTheWatermark) {
  Installation a(standIn.signedUpUser("owner@example.com"));
  Installation b(standIn.signIn("owner@example.com"));
  Product product = newProduct(a, "SKU-1");
  changed(a, product);
  ASSERT_EQ(push(a), nullptr);
  ASSERT_EQ(pull(b), nullptr);
  const std::string key = CatalogRemoteSyncService::watermarkKey(CatalogRemoteSyncService::kProductWatermark,
                                                                 b.userId());
  b.preferences()->remove(key);

  struct Case {
    const char* name;
    int64_t localOffsetMicros;  // of B's local change against the server row
    const char* expectedName;
    int64_t expectedStatus;
  };
  for (const Case& c : {Case{"one microsecond newer locally: kept", 1, "B's edit", 1},
                        Case{"same time: the server wins", 0, "Product SKU-1", 0},
                        Case{"older locally: the server wins", -1, "Product SKU-1", 0}}) {
    SCOPED_TRACE(c.name);
    Product local = *bySyncId<Product>(b, *product.syncId);
    local.name = "B's edit";
    local.syncStatus = 1;
    local.updatedAt = product.updatedAt.addMicroseconds(c.localOffsetMicros);
    b.db().write([&] { b.db().collection<Product>().put(local); });
    ASSERT_EQ(pull(b, true), nullptr);
    const Product after = *bySyncId<Product>(b, *product.syncId);
    EXPECT_EQ(after.name, c.expectedName);
    EXPECT_EQ(after.syncStatus, c.expectedStatus);
    EXPECT_EQ(b.preferences()->getString(key), product.updatedAt.toUtc().toIso8601());
  }
}

TEST_F(RowSyncTest, PulledRowsFillMissingColumnsWithTheirDefaults) {
  auto client = standIn.signedUpUser("owner@example.com");
  Installation b(client);
  const std::string owner = b.userId();
  client->rest().upsert("notes",
                        Json{{"sync_id", "n1"}, {"org_id", "org"}, {"content", "bare"},
                             {"date", "2024-05-01T10:00:00Z"}, {"created_at", "2024-05-01T10:00:00Z"},
                             {"updated_at", "2024-05-01T10:00:00Z"}, {"owner_id", owner}},
                        "sync_id");
  client->rest().upsert("products",
                        Json{{"sync_id", "p1"}, {"org_id", "org"}, {"sku", "S"}, {"name", "Bare"},
                             {"created_at", "2024-05-01T10:00:00Z"}, {"updated_at", "2024-05-01T10:00:00Z"},
                             {"owner_id", owner}},
                        "sync_id");
  client->rest().upsert("products",
                        Json{{"sync_id", "p2"}, {"org_id", "org"}, {"sku", "T"}, {"name", "Local method"},
                             {"created_at", "2024-05-01T10:00:00Z"}, {"updated_at", "2024-05-01T10:00:00Z"},
                             {"owner_id", owner}},
                        "sync_id");
  client->rest().upsert("notes",
                        Json{{"sync_id", "gone"}, {"org_id", "org"}, {"content", "x"}, {"is_deleted", true},
                             {"date", "2024-05-01T10:00:00Z"}, {"created_at", "2024-05-01T10:00:00Z"},
                             {"updated_at", "2024-05-01T10:00:00Z"}, {"owner_id", owner}},
                        "sync_id");
  Product local = newProduct(b, "T");
  local.orgId = "org";
  local.syncId = "p2";
  local.valuationMethodOverride = InventoryValuationMethod::fifo;
  local.updatedAt = DateTime::utc(2024, 1, 1);
  b.db().write([&] { b.db().collection<Product>().put(local); });

  ASSERT_EQ(pull(b), nullptr);
  const Note note = *bySyncId<Note>(b, "n1");
  EXPECT_EQ(note.colorValue, 4294967295);
  EXPECT_FALSE(note.isPinned);
  EXPECT_FALSE(bySyncId<Note>(b, "gone")) << "a deleted server row creates nothing";
  const Product bare = *bySyncId<Product>(b, "p1");
  EXPECT_EQ(bare.unit, "pcs");
  EXPECT_EQ(bare.lowStockAlert, 10);
  EXPECT_EQ(bare.minOrderQty, 1);
  EXPECT_TRUE(bare.isActive);
  EXPECT_FALSE(bare.valuationMethodOverride);
  const Product kept = *bySyncId<Product>(b, "p2");
  EXPECT_EQ(kept.name, "Local method");
  EXPECT_EQ(kept.valuationMethodOverride, InventoryValuationMethod::fifo);
  EXPECT_EQ(kept.id, local.id);
}

TEST_F(RowSyncTest, ABadServerRowStopsThatKindAndTheOnesAfterIt) {
  auto client = standIn.signedUpUser("owner@example.com");
  Installation b(client);
  const std::string owner = b.userId();
  const Json stamp = "2024-05-01T10:00:00Z";
  client->rest().upsert("notes",
                        Json{{"sync_id", "n1"}, {"org_id", "o"}, {"content", "fine"}, {"date", stamp},
                             {"created_at", stamp}, {"updated_at", stamp}, {"owner_id", owner}},
                        "sync_id");
  client->rest().upsert("products",
                        Json{{"sync_id", "p1"}, {"org_id", "o"}, {"sku", "A"}, {"name", "Fine"}, {"created_at", stamp},
                             {"updated_at", stamp}, {"owner_id", owner}},
                        "sync_id");
  client->rest().upsert("products",
                        Json{{"sync_id", "p2"}, {"org_id", "o"}, {"sku", "B"}, {"name", "Bad"},
                             {"valuation_method_override", "lifo"}, {"created_at", stamp}, {"updated_at", stamp},
                             {"owner_id", owner}},
                        "sync_id");
  client->rest().upsert("tracking_orders",
                        Json{{"sync_id", "o1"}, {"type", "customer"}, {"party_name", "P"}, {"date", stamp},
                             {"status", "pending"}, {"items", Json::array()}, {"created_at", stamp},
                             {"updated_at", stamp}, {"owner_id", owner}},
                        "sync_id");

  const auto error = pull(b);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(messageOf(error).find("lifo"), std::string::npos) << messageOf(error);
  EXPECT_TRUE(bySyncId<Note>(b, "n1"));
  EXPECT_EQ(b.db().collection<Product>().count(), 0) << "nothing of the failed kind is written";
  EXPECT_EQ(b.db().collection<TrackingOrder>().count(), 0) << "the kinds after it are not pulled";
  EXPECT_FALSE(b.preferences()->getString(
      CatalogRemoteSyncService::watermarkKey(CatalogRemoteSyncService::kProductWatermark, owner)));
  EXPECT_TRUE(b.preferences()->getString(
      CatalogRemoteSyncService::watermarkKey(CatalogRemoteSyncService::kNoteWatermark, owner)));
}

TEST_F(RowSyncTest, ARefusedUploadStopsThePushAndKeepsTheRestMarked) {
  // Another account already owns the key, so the server refuses the second product.
  auto other = standIn.signedUpUser("other@example.com");
  other->rest().upsert("products",
                       Json{{"sync_id", "taken"}, {"org_id", "o"}, {"sku", "X"}, {"name", "X"},
                            {"owner_id", other->auth().currentSession()->user.id}},
                       "sync_id");
  auto transport = std::make_shared<RecordingTransport>();
  Installation a(standIn.signedUpUser("owner@example.com", transport));
  Note keyless = newNote(a, "never pushed");
  keyless.syncStatus = 1;
  a.db().write([&] { a.db().collection<Note>().put(keyless); });
  Note note = newNote(a, "pushed");
  changed(a, note);
  Product first = newProduct(a, "P1");
  changed(a, first);
  Product refused = newProduct(a, "P2");
  refused.syncId = "taken";
  changed(a, refused);
  Product third = newProduct(a, "P3");
  changed(a, third);
  TrackingOrder order;
  order.partyName = "C";
  changed(a, order);
  transport->clear();

  // One row per request: each stored row is marked at once, so the refusal costs only the rest.
  auto service = serviceOf(a);
  service->setPushBatchSize(1);
  const auto error = a.await([&](auto done) { service->syncCatalog(done); });
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(messageOf(error).rfind("Failed to push product: ", 0), 0u) << messageOf(error);
  EXPECT_EQ(bySyncId<Note>(a, *note.syncId)->syncStatus, 0);
  EXPECT_EQ(a.db().collection<Note>().get(keyless.id)->syncStatus, 1);
  EXPECT_EQ(a.db().collection<Product>().get(first.id)->syncStatus, 0);
  EXPECT_EQ(a.db().collection<Product>().get(refused.id)->syncStatus, 1);
  EXPECT_EQ(a.db().collection<Product>().get(third.id)->syncStatus, 1);
  EXPECT_EQ(a.db().collection<TrackingOrder>().get(order.id)->syncStatus, 1);
  EXPECT_EQ(transport->sentTo("/rest/v1/notes").size(), 1u) << "one note upload, and no pull after the failure";
  EXPECT_TRUE(transport->sentTo("/rest/v1/tracking_orders").empty());
}

TEST_F(RowSyncTest, ChangedRowsGoUpInBatchesOnceEvenWhenTwoPushesAreAsked) {
  auto transport = std::make_shared<RecordingTransport>();
  Installation a(standIn.signedUpUser("owner@example.com", transport));
  // Some with a description, some without: an empty column is sent as null, so all share one batch.
  addChangedProducts(a, 300);
  auto service = serviceOf(a);
  service->setPushBatchSize(50);
  int ended = 0;
  // Hidden, then back at once: the second pass waits for the first and finds nothing left.
  service->pushCatalogs([&](std::exception_ptr error) { ended += error ? 100 : 1; });
  service->syncCatalog([&](std::exception_ptr error) { ended += error ? 100 : 1; });
  a.scheduler().runPending();
  EXPECT_EQ(ended, 2);

  size_t upserts = 0;
  for (const auto& sent : transport->sentTo("/rest/v1/products")) upserts += sent.method == "POST" ? 1 : 0;
  EXPECT_EQ(upserts, 6u) << "300 rows, 50 per request";
  EXPECT_EQ(standIn.served("POST", "/rest/v1/products"), 6u) << "as the stand-in counted them";
  EXPECT_EQ(marked<Product>(a), 0);
  EXPECT_EQ(a.client()->rest().select("products").size(), 300u);
  EXPECT_EQ(a.client()->rest().select("products", RestQuery().eq("description", "described")).size(), 70u);
}

// Starts the program's leaving just as the `stopAt`th upload of products goes out.
class LeavingTransport final : public HttpTransport {
 public:
  explicit LeavingTransport(int stopAt) : stopAt_(stopAt) {}
  HttpResponse send(const HttpRequest& request) override {
    if (request.method == "POST" && request.url.find("/rest/v1/products") != std::string::npos && ++posts_ == stopAt_) {
      requestShutdown();
    }
    return curl_.send(request);
  }

 private:
  CurlTransport curl_;
  std::atomic<int> posts_{0};
  const int stopAt_;
};

TEST_F(RowSyncTest, APushCutShortByLeavingKeepsWhatWasSentAndSendsTheRestNextTime) {
  Installation a(standIn.signedUpUser("owner@example.com", std::make_shared<LeavingTransport>(2)));
  addChangedProducts(a, 300);
  auto service = serviceOf(a);
  service->setPushBatchSize(50);
  const auto stopped = a.await([&](auto done) { service->pushCatalogs(done); });
  clearShutdownForTests();
  ASSERT_NE(stopped, nullptr);
  EXPECT_NE(messageOf(stopped).find("the program is closing"), std::string::npos) << messageOf(stopped);
  EXPECT_EQ(marked<Product>(a), 250) << "the first batch was stored and marked; the second never answered";

  auto next = serviceOf(a);  // the next start
  next->setPushBatchSize(50);
  ASSERT_EQ(a.await([&](auto done) { next->pushCatalogs(done); }), nullptr);
  EXPECT_EQ(marked<Product>(a), 0);
  EXPECT_EQ(a.client()->rest().select("products").size(), 300u);
}

TEST_F(RowSyncTest, AChangeMadeDuringTheUploadIsUploadedNextTime) {
  Installation a(standIn.signedUpUser("owner@example.com"));
  Note note = newNote(a, "first text");
  changed(a, note);
  auto service = serviceOf(a);
  bool ended = false;
  service->pushCatalogs([&](std::exception_ptr error) {
    EXPECT_EQ(error, nullptr);
    ended = true;
  });
  a.clock().advanceMilliseconds(5);
  note.content = "second text";
  changed(a, note);
  a.scheduler().runPending();
  ASSERT_TRUE(ended);
  EXPECT_EQ(bySyncId<Note>(a, *note.syncId)->syncStatus, 1);
  EXPECT_EQ(a.client()->rest().select("notes")[0]["content"], "first text");

  ASSERT_EQ(push(a), nullptr);
  EXPECT_EQ(bySyncId<Note>(a, *note.syncId)->syncStatus, 0);
  EXPECT_EQ(a.client()->rest().select("notes")[0]["content"], "second text");
}

TEST_F(RowSyncTest, WatermarksBelongToTheUserSoAnotherAccountGetsAllItsRows) {
  Installation a(standIn.signedUpUser("a@example.com"));
  Installation c(standIn.signedUpUser("c@example.com"));
  Note old = newNote(c, "old note of C");
  changed(c, old);
  ASSERT_EQ(push(c), nullptr);
  a.clock().advanceMilliseconds(86'400'000);
  Note recent = newNote(a, "recent note of A");
  changed(a, recent);
  ASSERT_EQ(sync(a), nullptr);

  // C signs in on A's machine: same preferences, C's own database.
  Installation cHere(standIn.signIn("c@example.com"));
  auto service = serviceOf(cHere, a.preferences());
  ASSERT_EQ(cHere.await([&](auto done) { service->pullCatalogs(false, done); }), nullptr);
  EXPECT_TRUE(bySyncId<Note>(cHere, *old.syncId));
  EXPECT_FALSE(bySyncId<Note>(cHere, *recent.syncId)) << "rows of another account are never seen";
}

// The same product entered on two machines (one SKU, one organisation, two sync ids) stopped
// every later pull at the SKU's unique key. The pull merges the two by the newer-side rule, goes
// on with the rows after it, names the products, and the next pull has nothing to trip on.
TEST_F(RowSyncTest, APullGoesPastAProductWhoseSkuIsHeldHereUnderAnotherSyncId) {
  Installation a(standIn.signedUpUser("owner@example.com"));
  Installation b(standIn.signIn("owner@example.com"));
  const DateTime start = a.clock().now();
  const std::string org = a.store().getOrganization()->orgId;
  auto entered = [&](Installation& at, const std::string& sku, const std::string& name, DateTime when) {
    at.clock().set(when);
    Product p = newProduct(at, sku);
    p.orgId = org;
    p.name = name;
    p.currentStock = 4;
    return changed(at, p);
  };
  // Here, rice was entered before the cloud's copy, dal changed after it.
  const Product riceHere = entered(b, "RICE-1", "Rice (here)", start.addSeconds(-60));
  const Product dalHere = entered(b, "DAL-1", "Dal (here)", start.addSeconds(60));
  Product rice = entered(a, "RICE-1", "Rice 1 kg", start);
  const Product dal = entered(a, "DAL-1", "Dal 1 kg", start);
  const Product oil = entered(a, "OIL-1", "Oil 1 l", start);
  ASSERT_EQ(push(a), nullptr);

  auto service = serviceOf(b);
  ASSERT_EQ(messageOf(b.await([&](auto done) { service->pullCatalogs(false, done); })), "");
  ASSERT_TRUE(bySyncId<Product>(b, *oil.syncId)) << "the rows after the conflicts are pulled";
  auto riceNow = bySyncId<Product>(b, *rice.syncId);
  ASSERT_TRUE(riceNow);
  EXPECT_EQ(riceNow->id, riceHere.id) << "the local product, with its stock history, takes the cloud's key";
  EXPECT_EQ(riceNow->name, "Rice 1 kg") << "the cloud's copy is newer";
  EXPECT_EQ(riceNow->syncStatus, 0);
  auto dalNow = bySyncId<Product>(b, *dal.syncId);
  ASSERT_TRUE(dalNow);
  EXPECT_EQ(dalNow->id, dalHere.id);
  EXPECT_EQ(dalNow->name, "Dal (here)") << "the local change is newer";
  EXPECT_EQ(dalNow->syncStatus, 1) << "and goes up under the shared key";
  EXPECT_EQ(b.db().collection<Product>().count(), 3);
  std::set<std::string> named;  // rows of one time come in the order of their sync ids
  for (const auto& conflict : service->lastPullNotices()) {
    EXPECT_EQ(conflict.kind, CatalogRemoteSyncService::PullNotice::Kind::merged);
    named.insert(conflict.name + " " + conflict.sku);
  }
  EXPECT_EQ(named, (std::set<std::string>{"Rice (here) RICE-1", "Dal (here) DAL-1"}));

  ASSERT_EQ(messageOf(sync(b)), "") << "the next sync finds nothing to trip on";
  ASSERT_EQ(pull(a), nullptr);
  EXPECT_EQ(bySyncId<Product>(a, *dal.syncId)->name, "Dal (here)");

  // A pulled change that would give one product here the SKU another one holds would make two
  // products with their own histories one: the row is left out, and both stay as they are.
  const Product saltHere = entered(b, "SALT-1", "Salt", start.addSeconds(90));
  a.clock().set(start.addSeconds(120));
  rice.sku = "SALT-1";
  changed(a, rice);
  ASSERT_EQ(push(a), nullptr);
  ASSERT_EQ(messageOf(b.await([&](auto done) { service->pullCatalogs(false, done); })), "");
  EXPECT_EQ(bySyncId<Product>(b, *rice.syncId)->sku, "RICE-1");
  EXPECT_EQ(b.db().collection<Product>().get(saltHere.id)->name, "Salt");
  ASSERT_EQ(service->lastPullNotices().size(), 1u);
  EXPECT_EQ(service->lastPullNotices()[0].name, "Rice 1 kg");
  EXPECT_EQ(service->lastPullNotices()[0].sku, "SALT-1");
  EXPECT_EQ(service->lastPullNotices()[0].kind, CatalogRemoteSyncService::PullNotice::Kind::notUpdated);
  ASSERT_EQ(pull(b), nullptr);
}

TEST_F(RowSyncTest, NothingHappensWhenSignedOut) {
  auto transport = std::make_shared<RecordingTransport>();
  Installation a(standIn.newClient(transport));
  Note note = newNote(a, "local only");
  changed(a, note);
  ASSERT_EQ(sync(a), nullptr);
  ASSERT_EQ(pull(a, true), nullptr);
  EXPECT_TRUE(transport->sent().empty());
  EXPECT_EQ(marked<Note>(a), 1);
}

TEST_F(RowSyncTest, TheProviderFollowsTheOpenDatabase) {
  Installation a(standIn.signedUpUser("owner@example.com"));
  ProviderContainer container({localStorageServiceProvider.overrideWithValue(a.storePtr()),
                               sharedPreferencesProvider.overrideWithValue(
                                   std::static_pointer_cast<Preferences>(a.preferences())),
                               supabaseClientProvider.overrideWithValue(a.client())});
  const auto first = container.read(catalogRemoteSyncServiceProvider);
  EXPECT_EQ(container.read(catalogRemoteSyncServiceProvider), first);
  a.store().init(std::string("someone-else"));
  EXPECT_NE(container.read(catalogRemoteSyncServiceProvider), first);
}


// Counts the rows the server sent back for reads of one table, and can fail one such read.
class TableReadTransport final : public HttpTransport {
 public:
  explicit TableReadTransport(std::string table) : path_("/rest/v1/" + std::move(table) + "?") {}
  HttpResponse send(const HttpRequest& request) override {
    const bool read = request.method == "GET" && request.url.find(path_) != std::string::npos;
    if (read && reads_++ == failRead_) {
      HttpResponse refused;
      refused.status = 503;
      refused.body = R"({"message":"Service Unavailable"})";
      return refused;
    }
    HttpResponse response = curl_.send(request);
    if (read && response.status / 100 == 2) rowsRead_ += Json::parse(response.body).size();
    return response;
  }
  // The read (counted from 0 from now on) that answers 503; -1: none.
  void failRead(int index) {
    reads_ = 0;
    failRead_ = index;
  }
  size_t takeRowsRead() { return rowsRead_.exchange(0); }

 private:
  const std::string path_;
  CurlTransport curl_;
  std::atomic<int> reads_{0};
  std::atomic<int> failRead_{-1};
  std::atomic<size_t> rowsRead_{0};
};

// A server that returns at most 50 rows per request, pulled by a service asking for 40.
class PagedRowSyncTest : public RowSyncTest {
 protected:
  static constexpr int64_t kPageSize = 40;

  static std::exception_ptr pagedPull(Installation& at) {
    auto service = std::make_shared<CatalogRemoteSyncService>(at.preferences(), at.storePtr(), at.client(), kPageSize);
    return at.await([&](auto done) { service->pullCatalogs(false, done); });
  }

  // `count` records pushed from one installation, the first `sharing` of them with one change
  // time, the others a millisecond apart; a fresh installation pulls them all, then nothing,
  // then a single changed row. `failRead`, when not -1, makes that read of the first pull fail
  // first: the pull after it must still bring every row.
  template <class T>
  void roundTrip(const char* table, int count, int sharing, const std::function<T(Installation&, int)>& make,
                 int failRead = -1) {
    SCOPED_TRACE(table);
    Installation a(capped.signedUpUser(std::string(table) + "@example.com"));
    const DateTime shared = a.clock().now();
    a.db().write([&] {
      for (int i = 0; i < count; ++i) {
        T record = make(a, i);
        record.syncId = uuidV4();
        record.syncStatus = 1;
        record.updatedAt = i < sharing ? shared : shared.addMicroseconds(1000 * (i - sharing + 1));
        a.db().collection<T>().put(record);
      }
    });
    ASSERT_EQ(messageOf(push(a)), "");
    ASSERT_EQ(marked<T>(a), 0);

    auto transport = std::make_shared<TableReadTransport>(table);
    Installation b(capped.signIn(std::string(table) + "@example.com", transport));
    if (failRead >= 0) {
      transport->failRead(failRead);
      ASSERT_NE(pagedPull(b), nullptr);
      EXPECT_GT(b.db().collection<T>().count(), 0) << "the pages before the failure are kept";
      transport->failRead(-1);
    }
    ASSERT_EQ(messageOf(pagedPull(b)), "");
    EXPECT_EQ(b.db().collection<T>().count(), count);
    transport->takeRowsRead();

    ASSERT_EQ(messageOf(pagedPull(b)), "");
    EXPECT_EQ(transport->takeRowsRead(), 0u) << "a second pull fetches nothing";

    a.clock().set(shared.addSeconds(3600));
    T one = *a.db().collection<T>().filter().findFirst();
    changed(a, one);
    ASSERT_EQ(messageOf(push(a)), "");
    ASSERT_EQ(messageOf(pagedPull(b)), "");
    EXPECT_EQ(transport->takeRowsRead(), 1u) << "only the changed row is pulled";
    EXPECT_TRUE(bySyncId<T>(b, *one.syncId)->updatedAt.isAtSameMomentAs(one.updatedAt));
  }

  StandIn capped{50};
};

TEST_F(PagedRowSyncTest, ManyProductsArriveWholeAcrossPagesEvenAfterAFailedPage) {
  // The failed read comes in the middle of the rows sharing one time.
  roundTrip<Product>(
      "products", 1234, 100, [](Installation& at, int i) { return newProduct(at, "SKU-" + std::to_string(i)); }, 2);
}

TEST_F(PagedRowSyncTest, NotesAndTrackingOrdersArriveWholeAcrossPages) {
  roundTrip<Note>("notes", 130, 60, [](Installation& at, int i) { return newNote(at, "Note " + std::to_string(i)); });
  roundTrip<TrackingOrder>("tracking_orders", 130, 60, [](Installation& at, int i) {
    TrackingOrder order;
    order.type = TrackingOrderType::customer;
    order.partyName = "Party " + std::to_string(i);
    order.date = at.clock().now();
    order.status = TrackingOrderStatus::pending;
    order.createdAt = at.clock().now();
    return order;
  });
}

}  // namespace
}  // namespace quellix
