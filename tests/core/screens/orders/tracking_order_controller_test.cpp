#include "core/screens/orders/tracking_order_controller.h"

#include <gtest/gtest.h>

#include "core/screens/orders/tracking_order_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

using testing::StorageFixture;

// The controller and the live list over one database, as the screens use them.
class TrackingOrderControllerTest : public ::testing::Test {
 protected:
  explicit TrackingOrderControllerTest(bool withOrganization = true) : fixture(withOrganization) {}

  static TrackingOrder booking(const std::string& party, DateTime date) {
    TrackingOrder order;
    order.type = TrackingOrderType::customer;
    order.partyName = party;
    order.date = date;
    order.items = {TrackingOrderItem{std::string("Cake"), 2, std::string("chocolate")}};
    return order;
  }
  TrackingOrderController& controller() { return *container.read(trackingOrderControllerProvider); }
  std::optional<TrackingOrder> stored(int64_t id) { return fixture.db().collection<TrackingOrder>().get(id); }
  std::vector<std::string> listedParties() {
    fixture.scheduler().runPending();
    std::vector<std::string> parties;
    for (const TrackingOrder& order : container.read(trackingOrderListProvider).value()) parties.push_back(order.partyName);
    return parties;
  }

  StorageFixture fixture;
  ProviderContainer container{{localStorageServiceProvider.overrideWithValue(fixture.servicePtr())}};
  Subscription listening = container.listen(trackingOrderListProvider, [](const auto&) {});
};

class TrackingOrderControllerWithoutOrganizationTest : public TrackingOrderControllerTest {
 protected:
  TrackingOrderControllerWithoutOrganizationTest() : TrackingOrderControllerTest(false) {}
};

TEST_F(TrackingOrderControllerTest, ANewOrderIsKeyedMarkedAndStampedOnce) {
  TrackingOrder order = booking("Sita", DateTime::local(2024, 6, 10));
  order.createdAt = DateTime::local(2020, 1, 1);
  order.syncStatus = 0;
  controller().upsertOrder(order);

  ASSERT_NE(order.id, db::kAutoIncrement);
  const auto row = stored(order.id);
  ASSERT_TRUE(row);
  ASSERT_TRUE(row->syncId);
  EXPECT_EQ(row->syncId->size(), 36u);
  EXPECT_EQ((*row->syncId)[14], '4');  // version 4
  EXPECT_EQ(row->orgId, fixture.orgId());
  EXPECT_EQ(row->syncStatus, 1);
  EXPECT_EQ(row->createdAt, fixture.clock().now());
  EXPECT_EQ(row->updatedAt, fixture.clock().now());
  EXPECT_EQ(row->items.at(0).note, "chocolate");
  EXPECT_EQ(listedParties(), std::vector<std::string>{"Sita"});
}

TEST_F(TrackingOrderControllerTest, GivenKeysAndOrganisationStay) {
  TrackingOrder order = booking("Hari", DateTime::local(2024, 6, 10));
  order.syncId = "11111111-2222-4333-8444-555555555555";
  order.orgId = "another-organisation";
  controller().upsertOrder(order);
  EXPECT_EQ(stored(order.id)->syncId, "11111111-2222-4333-8444-555555555555");
  EXPECT_EQ(stored(order.id)->orgId, "another-organisation");

  // An empty key would put every such order on one server row: it gets a key of its own.
  TrackingOrder unkeyed = booking("Gita", DateTime::local(2024, 6, 11));
  unkeyed.syncId = "";
  controller().upsertOrder(unkeyed);
  ASSERT_TRUE(stored(unkeyed.id)->syncId);
  EXPECT_EQ(stored(unkeyed.id)->syncId->size(), 36u);
}

TEST_F(TrackingOrderControllerWithoutOrganizationTest, ANewOrderWithoutOrganisationHasNone) {
  TrackingOrder order = booking("Sita", DateTime::local(2024, 6, 10));
  controller().upsertOrder(order);
  EXPECT_FALSE(stored(order.id)->orgId);
  EXPECT_EQ(listedParties(), std::vector<std::string>{"Sita"});
}

TEST_F(TrackingOrderControllerTest, AStatusChangeMarksASynchronisedOrderAgain) {
  TrackingOrder order = booking("Sita", DateTime::local(2024, 6, 10));
  controller().upsertOrder(order);
  const TrackingOrder first = *stored(order.id);
  TrackingOrder pushed = first;
  pushed.syncStatus = 0;  // as the push leaves it
  fixture.db().write([&] { fixture.db().collection<TrackingOrder>().put(pushed); });

  fixture.clock().advanceMilliseconds(90'000);
  controller().updateStatus(pushed, TrackingOrderStatus::fulfilled);
  const TrackingOrder after = *stored(order.id);
  EXPECT_EQ(after.status, TrackingOrderStatus::fulfilled);
  EXPECT_EQ(after.syncStatus, 1);
  EXPECT_EQ(after.updatedAt, fixture.clock().now());
  EXPECT_EQ(after.createdAt, first.createdAt);
  EXPECT_EQ(after.syncId, first.syncId);
  EXPECT_EQ(after.partyName, "Sita");
  EXPECT_EQ(pushed.status, TrackingOrderStatus::pending) << "the caller's order is left as it was";
  EXPECT_EQ(fixture.db().collection<TrackingOrder>().count(), 1);
}

TEST_F(TrackingOrderControllerTest, DeletingLeavesATombstoneOutOfTheList) {
  TrackingOrder kept = booking("Kept", DateTime::local(2024, 6, 9));
  TrackingOrder gone = booking("Gone", DateTime::local(2024, 6, 10));
  controller().upsertOrder(kept);
  controller().upsertOrder(gone);
  ASSERT_EQ(listedParties(), (std::vector<std::string>{"Gone", "Kept"}));
  const TrackingOrder before = *stored(gone.id);

  int emitted = 0;
  Subscription counting = container.listen(trackingOrderListProvider, [&](const auto&) { ++emitted; });
  controller().deleteOrder(987654);
  fixture.scheduler().runPending();
  EXPECT_EQ(emitted, 0) << "an unknown id writes nothing";
  EXPECT_EQ(fixture.db().collection<TrackingOrder>().count(), 2);

  fixture.clock().advanceMilliseconds(5'000);
  controller().deleteOrder(gone.id);
  EXPECT_EQ(listedParties(), std::vector<std::string>{"Kept"});
  const auto tombstone = stored(gone.id);
  ASSERT_TRUE(tombstone);
  EXPECT_TRUE(tombstone->isDeleted);
  EXPECT_EQ(tombstone->syncStatus, 1);
  EXPECT_EQ(tombstone->updatedAt, fixture.clock().now());
  EXPECT_EQ(tombstone->syncId, before.syncId);
  EXPECT_EQ(tombstone->createdAt, before.createdAt);
  EXPECT_EQ(tombstone->partyName, "Gone");
  EXPECT_EQ(tombstone->items.size(), 1u);
}

TEST_F(TrackingOrderControllerTest, TheListHoldsEveryOrganisationNewestDateFirstAndFollowsTheDatabase) {
  TrackingOrder older = booking("Older", DateTime::local(2024, 5, 1));
  TrackingOrder elsewhere = booking("Elsewhere", DateTime::local(2024, 6, 1));
  elsewhere.orgId = "another-organisation";
  TrackingOrder wish = booking("Supplier", DateTime::local(2024, 5, 15));
  wish.type = TrackingOrderType::vendor;
  wish.status = TrackingOrderStatus::wishlist;
  for (TrackingOrder* order : {&older, &elsewhere, &wish}) controller().upsertOrder(*order);
  EXPECT_EQ(listedParties(), (std::vector<std::string>{"Elsewhere", "Supplier", "Older"}));

  // Written by someone else (a pull, an import): the list follows all the same.
  TrackingOrder pulled = booking("Pulled", DateTime::local(2024, 7, 1));
  fixture.service().saveTrackingOrder(pulled);
  EXPECT_EQ(listedParties().front(), "Pulled");

  fixture.service().init(std::string("someone-else"));
  EXPECT_TRUE(listedParties().empty());
  TrackingOrder theirs = booking("Theirs", DateTime::local(2024, 6, 1));
  controller().upsertOrder(theirs);
  EXPECT_EQ(listedParties(), std::vector<std::string>{"Theirs"});
}

}  // namespace
}  // namespace quellix
