/*
 * Stores tracking orders and marks each change for the row sync. Creating, editing and changing a
 * status all pass through upsertOrder(), while deletion edits the stored row in its own write
 * transaction. The storage service is fetched anew in each operation, so no handle to a database
 * is kept between calls.
 */
#include "core/screens/orders/tracking_order_controller.h"

#include <memory>
#include <optional>

#include "core/storage/local_storage_service.h"
#include "core/storage/storage_providers.h"
#include "core/util/uuid.h"

namespace quellix {

void TrackingOrderController::upsertOrder(TrackingOrder& order) {
  const std::shared_ptr<LocalStorageService> storage = ref_.read(localStorageServiceProvider);
  // An empty key is no key: pushed as it is, every such order would land on one server row.
  if (!order.syncId || order.syncId->empty()) order.syncId = uuidV4();
  // An organisation already set is kept. While the provider has no value or no organisation, the
  // field stays unset and the order is stored all the same.
  if (!order.orgId) {
    const std::optional<Organization>* organization = ref_.read(organizationProvider).valueOrNull();
    if (organization && organization->has_value()) order.orgId = (*organization)->orgId;
  }
  order.syncStatus = 1;
  const DateTime now = storage->clock().now();
  // Must run before the save, which gives a new order its id; afterwards it would no longer look
  // new.
  if (order.id == db::kAutoIncrement) order.createdAt = now;
  order.updatedAt = now;
  storage->saveTrackingOrder(order);
}

void TrackingOrderController::updateStatus(const TrackingOrder& order, TrackingOrderStatus status) {
  // upsertOrder() changes what it is given, so it works on a copy and the caller's order keeps its
  // old status and times.
  TrackingOrder copy = order.copyWith(status);
  upsertOrder(copy);
}

void TrackingOrderController::deleteOrder(int64_t id) {
  const std::shared_ptr<LocalStorageService> storage = ref_.read(localStorageServiceProvider);
  db::Database& database = storage->database();
  // Reading and writing back share one transaction, so no other write can slip in between and be
  // overwritten by the older row.
  database.write([&] {
    db::Collection<TrackingOrder> orders = database.collection<TrackingOrder>();
    std::optional<TrackingOrder> order = orders.get(id);
    if (!order) return;
    order->isDeleted = true;
    order->syncStatus = 1;
    order->updatedAt = storage->clock().now();
    orders.put(*order);
  });
}

}  // namespace quellix
