#include <gtest/gtest.h>

#include "core/screens/orders/tracking_order_providers.h"
#include "core/state/state.h"
#include "core/storage/row_sync_service.h"
#include "core/storage/storage_providers.h"
#include "core/storage/sync_fixture.h"

namespace quellix {
namespace {

using testing::Installation;
using testing::RecordingTransport;
using testing::StandIn;

std::exception_ptr pushOrdersOf(Installation& at) {
  auto service = std::make_shared<CatalogRemoteSyncService>(at.preferences(), at.storePtr(), at.client());
  return at.await([&](auto done) { service->pushCatalogs(done); });
}

std::exception_ptr pullOrdersOf(Installation& at) {
  auto service = std::make_shared<CatalogRemoteSyncService>(at.preferences(), at.storePtr(), at.client());
  return at.await([&](auto done) { service->pullCatalogs(false, done); });
}

std::optional<TrackingOrder> orderWithKey(Installation& at, const std::string& syncId) {
  return at.db().collection<TrackingOrder>().filter().syncIdEqualTo(syncId).findFirst();
}

// What the screens write reaches the backend stand-in through the row sync: a booking, then its
// deletion as a tombstone that removes it on the owner's other installation and, once pulled
// back, on this one.
TEST(TrackingOrderPushTest, ADeletedOrderTravelsAsATombstone) {
  StandIn standIn;
  auto transport = std::make_shared<RecordingTransport>();
  Installation here(standIn.signedUpUser("owner@example.com", transport));
  Installation there(standIn.signIn("owner@example.com"));
  ProviderContainer container({localStorageServiceProvider.overrideWithValue(here.storePtr())});
  TrackingOrderController& controller = *container.read(trackingOrderControllerProvider);

  TrackingOrder order;
  order.partyName = "Sita";
  order.date = here.clock().now();
  order.items = {TrackingOrderItem{std::string("Cake"), 1, std::nullopt}};
  controller.upsertOrder(order);
  const std::string key = *order.syncId;
  ASSERT_EQ(pushOrdersOf(here), nullptr);
  ASSERT_EQ(pullOrdersOf(there), nullptr);
  ASSERT_TRUE(orderWithKey(there, key));
  EXPECT_EQ(orderWithKey(there, key)->partyName, "Sita");

  here.clock().advanceMilliseconds(60'000);
  controller.deleteOrder(order.id);
  transport->clear();
  ASSERT_EQ(pushOrdersOf(here), nullptr);
  const auto sent = transport->sentTo("tracking_orders");
  ASSERT_EQ(sent.size(), 1u);
  const Json row = Json::parse(sent[0].body);
  const Json& pushed = row.is_array() ? row.at(0) : row;
  EXPECT_EQ(pushed.at("sync_id"), key);
  EXPECT_EQ(pushed.at("is_deleted"), true);
  const auto tombstone = orderWithKey(here, key);
  ASSERT_TRUE(tombstone) << "the tombstone stays until a pull meets the deletion";
  EXPECT_EQ(tombstone->syncStatus, 0);
  EXPECT_TRUE(container.read(trackingOrderListProvider).value().empty());

  ASSERT_EQ(pullOrdersOf(there), nullptr);
  EXPECT_FALSE(orderWithKey(there, key));
  ASSERT_EQ(pullOrdersOf(here), nullptr);
  EXPECT_FALSE(orderWithKey(here, key));
}

}  // namespace
}  // namespace quellix
