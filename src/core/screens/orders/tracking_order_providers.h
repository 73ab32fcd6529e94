#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "core/model/tracking_order.h"
#include "core/screens/orders/tracking_order_controller.h"
#include "core/state/state.h"
#include "core/storage/note_providers.h"

namespace quellix {

// The tracking orders the screens show: every order of the open database that is not deleted,
// whatever its organisation, newest date first. Follows every change of the collection (the
// screens' own writes, a backup import, the row pull) and starts over when another user's
// database opens.
inline const auto trackingOrderListProvider = AsyncProvider<std::vector<TrackingOrder>>(
    "trackingOrderListProvider",
    [](AsyncRef<std::vector<TrackingOrder>>& ref) -> AsyncValue<std::vector<TrackingOrder>> {
      const AsyncValue<std::vector<TrackingOrder>>& stored = ref.watch(trackingOrdersProvider);
      if (stored.hasError()) return AsyncValue<std::vector<TrackingOrder>>::error(stored.error());
      const std::vector<TrackingOrder>* all = stored.valueOrNull();
      if (all == nullptr) return AsyncValue<std::vector<TrackingOrder>>::loading();
      std::vector<TrackingOrder> shown;
      shown.reserve(all->size());
      std::copy_if(all->begin(), all->end(), std::back_inserter(shown),
                   [](const TrackingOrder& order) { return !order.isDeleted; });
      return shown;
    });

// The controller lives as long as the container; it reads the database and the organisation at
// each call, so it needs no rebuilding when another database opens.
inline const auto trackingOrderControllerProvider = Provider<std::shared_ptr<TrackingOrderController>>(
    "trackingOrderControllerProvider",
    [](Ref& ref) { return std::make_shared<TrackingOrderController>(ref); });

}  // namespace quellix
