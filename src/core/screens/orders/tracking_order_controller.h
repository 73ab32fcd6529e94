#pragma once

#include <cstdint>

#include "core/model/tracking_order.h"
#include "core/state/ref.h"

namespace quellix {

// The one writer of tracking orders on screen. Bookings and wishlist entries post nothing to the
// books, so they are stored here directly rather than through an engine service; each change is
// marked for the row sync (a key, the organisation, "changed locally" and the time) so that the
// next push carries it, and a deletion leaves a tombstone the push can carry as well.
//
// Database failures reach the caller unchanged; each store is one write transaction, so a
// failure leaves nothing half written.
class TrackingOrderController {
 public:
  explicit TrackingOrderController(const Ref& ref) : ref_(ref) {}

  // Stores a new order (it receives its id) or replaces the stored one with the same id. Gives
  // the order a sync key and the current organisation when it has none, marks it changed, stamps
  // `updatedAt` (and `createdAt` when it was never stored) with one reading of the clock. Every
  // other field is stored as the caller set it. Changes the passed order.
  void upsertOrder(TrackingOrder& order);

  // Stores a copy of the order with another status (no transition rule between statuses).
  void updateStatus(const TrackingOrder& order, TrackingOrderStatus status);

  // Turns the order into a tombstone that stays stored until the row sync has carried it; an
  // unknown id changes nothing.
  void deleteOrder(int64_t id);

 private:
  Ref ref_;
};

}  // namespace quellix
