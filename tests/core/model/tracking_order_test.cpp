/*
 * Checks how a TrackingOrder moves between JSON, memory and the database. The cases for missing or
 * bad keys start from one minimal order text and change a key of it, while orders built in memory
 * come from a helper with fixed local times, so that JSON dumps compare exactly. The store test
 * writes two orders, spoils their rows with raw SQL and reads them back. JSON and stored rows
 * follow opposite rules: an unknown status in JSON throws Error, but in a row it reads as a
 * default.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/model/tracking_order.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

// Leaves out id, syncStatus, isDeleted, updatedAt and orgId, so parsing it shows what stands in
// for them. It has to parse as it is: the tests that expect an Error prove something only while
// the changed key is the sole cause.
const char* kMinimalOrder = R"({"type":"vendor","partyName":"Bhat-Bhateni","date":"2024-03-01T10:00:00.000",
                           "status":"wishlist","items":[],"createdAt":"2024-03-01T09:00:00.000"})";

TrackingOrder booking(const std::string& party) {
  TrackingOrder o;
  o.type = TrackingOrderType::customer;
  o.partyName = party;
  o.date = DateTime::local(2024, 3, 1, 10);
  o.status = TrackingOrderStatus::pending;
  // One item has a name and no note, the other a note and no name, so both kinds of null pass
  // through the JSON and the items table.
  o.items = {TrackingOrderItem{"Rice", 2, std::nullopt}, TrackingOrderItem{std::nullopt, 0.5, "loose"}};
  o.createdAt = DateTime::local(2024, 3, 1, 9);
  o.updatedAt = DateTime::local(2024, 3, 1, 9, 30);
  return o;
}

// A wrong id does not throw but falls back to db::kAutoIncrement. 42.0 is held as a floating-point
// number, so it does not count although its value is whole; the largest int64_t plus one,
// 9223372036854775808, is an integer but does not fit.
TEST(TrackingOrderJsonTest, IdIsTakenOnlyFromAnInteger) {
  const struct {
    Json id;
    int64_t expected;
  } table[] = {{42, 42},
               {"42", db::kAutoIncrement},
               {42.0, db::kAutoIncrement},
               {nullptr, db::kAutoIncrement},
               {Json(static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1), db::kAutoIncrement},
               {Json::array({42}), db::kAutoIncrement}};
  for (const auto& row : table) {
    Json j = parseJson(kMinimalOrder);
    j["id"] = row.id;
    EXPECT_EQ(TrackingOrder::fromJson(j).id, row.expected) << row.id.dump();
  }
}

TEST(TrackingOrderJsonTest, DefaultsUseTheGivenClock) {
  const FakeClock clock(DateTime::local(2024, 5, 6, 7, 8));
  const TrackingOrder order = TrackingOrder::fromJson(parseJson(kMinimalOrder), clock);
  EXPECT_EQ(order.syncStatus, 1);
  EXPECT_FALSE(order.isDeleted);
  // The text has no updatedAt, so the clock supplies 07:08 on 6 May; createdAt keeps its own 09:00
  // on 1 March.
  EXPECT_EQ(order.updatedAt, clock.now());
  EXPECT_EQ(order.createdAt, DateTime::local(2024, 3, 1, 9));
  EXPECT_EQ(order.status, TrackingOrderStatus::wishlist);
  EXPECT_TRUE(order.items.empty());
  EXPECT_EQ(order.orgId, std::nullopt);

  // An updatedAt in the text wins over the clock.
  Json withUpdate = parseJson(kMinimalOrder);
  withUpdate["updatedAt"] = "2024-03-02T08:00:00.000";
  EXPECT_EQ(TrackingOrder::fromJson(withUpdate, clock).updatedAt, DateTime::local(2024, 3, 2, 8));
}

TEST(TrackingOrderJsonTest, KeyOrderAndRoundTrip) {
  const TrackingOrder order = booking("Sita");
  const Json json = order.toJson();
  std::string keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys += it.key() + " ";
  // The loop puts a space after each key, hence the one at the end. A new or moved field in toJson
  // has to be matched here.
  EXPECT_EQ(keys, "id type partyName date status items createdAt note syncId orgId syncStatus isDeleted updatedAt ");
  EXPECT_EQ(json["items"][1].dump(), R"({"name":null,"quantity":0.5,"note":"loose"})");
  // Comparing dumps covers key order and null values along with the contents.
  EXPECT_EQ(TrackingOrder::fromJson(json).toJson().dump(), json.dump());
}

// The other side of the lenient id: here a present but wrong value throws. Names are matched by
// exact case, so "Pending" fails where "pending" parses, and syncStatus refuses 1.0 because it is
// not an integer.
TEST(TrackingOrderJsonTest, HostileInputFailsCleanly) {
  const struct {
    const char* key;
    Json value;
  } bad[] = {{"status", "Pending"},
             {"type", "supplier"},
             {"items", nullptr},
             {"items", Json::object()},
             {"items", Json::array({nullptr})},
             {"items", Json::array({"Rice"})},
             {"items", parseJson(R"([{"quantity":"3"}])")},
             {"items", parseJson(R"([{"name":5}])")},
             {"syncStatus", 1.0},
             {"isDeleted", "false"},
             {"updatedAt", 12},
             {"updatedAt", "not a date"},
             {"partyName", nullptr},
             {"createdAt", nullptr},
             {"orgId", Json::object()}};
  for (const auto& b : bad) {
    Json j = parseJson(kMinimalOrder);
    j[b.key] = b.value;
    EXPECT_THROW(TrackingOrder::fromJson(j), Error) << b.key << " " << b.value.dump();
  }
  // A missing list fails just as a null one does; it is not taken as empty.
  Json noItems = parseJson(kMinimalOrder);
  noItems.erase("items");
  EXPECT_THROW(TrackingOrder::fromJson(noItems), Error);
  EXPECT_THROW(TrackingOrder::fromJson(Json("text")), Error);
  EXPECT_THROW(TrackingOrder::fromJson(Json::array()), Error);
}

// A missing quantity reads as 0 and the integer 3 as 3.0, but a number written as text throws.
TEST(TrackingOrderItemTest, QuantityReadsAnyNumber) {
  EXPECT_EQ(TrackingOrderItem::fromJson(Json::object()).quantity, 0.0);
  EXPECT_EQ(TrackingOrderItem::fromJson(parseJson(R"({"quantity":3})")).quantity, 3.0);
  EXPECT_EQ(TrackingOrderItem::fromJson(parseJson(R"({"name":"Dal","note":null})")).name, "Dal");
  EXPECT_THROW(TrackingOrderItem::fromJson(parseJson(R"({"quantity":"3"})")), Error);
}

TEST(TrackingOrderTest, CopyWithChangesOnlyTheStatus) {
  TrackingOrder order = booking("Sita");
  // These values differ from what a fresh order would carry, so a copy that dropped or reset one
  // of them would show up in the dump.
  order.id = 12;
  order.syncId = "s-1";
  order.syncStatus = 0;
  order.isDeleted = true;
  TrackingOrder copy = order.copyWith(TrackingOrderStatus::confirmed);
  EXPECT_EQ(copy.status, TrackingOrderStatus::confirmed);
  // Changing the status does not stamp a new time: updatedAt stays as it was.
  EXPECT_EQ(copy.toJson()["updatedAt"], order.toJson()["updatedAt"]);
  Json expected = order.toJson();
  expected["status"] = "confirmed";
  EXPECT_EQ(copy.toJson().dump(), expected.dump());
  // Its items are its own.
  copy.items[0].quantity = 9;
  EXPECT_EQ(order.items[0].quantity, 2.0);
}

TEST(TrackingOrderTest, StoredOrdersReadBackByTheirRules) {
  testing::TempDir dir;
  auto db = db::Database::open((dir / "t.db").string(), {TrackingOrder::schema()}, nullptr);
  auto orders = db->collection<TrackingOrder>();
  TrackingOrder first = booking("Sita");
  // Both orders share one syncId, and the count of 2 below shows that the second put does not
  // replace the first order.
  first.syncId = "dup";
  TrackingOrder second = booking("Ram");
  second.syncId = "dup";
  second.type = TrackingOrderType::vendor;
  second.status = TrackingOrderStatus::ordered;
  second.date = first.date.addDays(1);
  second.syncStatus = 0;
  // The helper leaves the ids unset; put fills them in, and the reads below depend on that.
  db->write([&] {
    orders.put(first);
    orders.put(second);
  });
  EXPECT_EQ(orders.get(first.id)->toJson().dump(), first.toJson().dump());
  EXPECT_EQ(orders.filter().syncIdEqualTo("dup").count(), 2);
  // Called without a value, the filter has to pass over the second order, whose syncStatus is 0.
  EXPECT_EQ(orders.filter().syncStatusEqualTo().findFirst()->id, first.id);
  EXPECT_EQ(orders.filter().sortByDateDesc().findFirst()->id, second.id);

  // The row held ordered and vendor before this, so pending and customer below can only come from
  // the fallback for names that match no value in exact case.
  db->exec(
      "UPDATE \"TrackingOrder\" SET \"status\" = 'Ordered', \"type\" = 'Vendor', \"syncStatus\" = NULL, "
      "\"createdAt\" = NULL WHERE id = " +
      std::to_string(second.id));
  // There is no filter on the order, so the first item of both orders loses its quantity.
  db->exec("UPDATE \"TrackingOrder_items\" SET \"quantity\" = NULL WHERE _pos = 0");
  const TrackingOrder odd = *orders.get(second.id);
  EXPECT_EQ(odd.status, TrackingOrderStatus::pending);
  EXPECT_EQ(odd.type, TrackingOrderType::customer);
  // A NULL in the column does not give the 1 that a missing JSON key gives.
  EXPECT_EQ(odd.syncStatus, db::kAutoIncrement);
  // A NULL time reads as the epoch, and as a local time, not a UTC one.
  EXPECT_EQ(odd.createdAt.microsecondsSinceEpoch(), 0);
  EXPECT_FALSE(odd.createdAt.isUtc());
  ASSERT_EQ(odd.items.size(), 2u);
  EXPECT_EQ(odd.items[0].quantity, 0.0);
  EXPECT_EQ(odd.items[0].name, "Rice");
  EXPECT_EQ(odd.items[1].note, "loose");
}

}  // namespace
}  // namespace quellix
