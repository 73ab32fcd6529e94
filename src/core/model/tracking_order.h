#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/model/enums.h"
#include "core/model/tracking_order_item.h"
#include "core/util/clock.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// A customer booking or a vendor wishlist entry, naming its party by free text. Synchronised
// row by row with the server; `orgId` is optional and the list reads every organisation's orders.
struct TrackingOrder {
  int64_t id = db::kAutoIncrement;
  TrackingOrderType type = TrackingOrderType::customer;
  std::string partyName;
  DateTime date;
  TrackingOrderStatus status = TrackingOrderStatus::pending;
  std::vector<TrackingOrderItem> items;
  DateTime createdAt = SystemClock().now();
  std::optional<std::string> note;
  std::optional<std::string> syncId;
  std::optional<std::string> orgId;
  int64_t syncStatus = 1;
  bool isDeleted = false;
  DateTime updatedAt = SystemClock().now();

  // The same order with another status; `updatedAt` and `syncStatus` are the caller's to renew.
  TrackingOrder copyWith(TrackingOrderStatus newStatus) const {
    TrackingOrder copy = *this;
    copy.status = newStatus;
    return copy;
  }

  Json toJson() const;
  // A missing `updatedAt` reads as `clock`'s now.
  static TrackingOrder fromJson(const Json& json, const Clock& clock = SystemClock());
  static std::shared_ptr<const db::Schema<TrackingOrder>> schema();
};

class TrackingOrderQuery : public db::QueryBuilder<TrackingOrder, TrackingOrderQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  // 1 selects the orders waiting for upload, tombstones included.
  TrackingOrderQuery& syncStatusEqualTo(int64_t status = 1) { return equalTo("syncStatus", status); }
  TrackingOrderQuery& syncIdEqualTo(const std::string& syncId) { return equalTo("syncId", syncId); }
  TrackingOrderQuery& sortByDateDesc() { return sortByDesc("date"); }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::TrackingOrder> {
  using type = quellix::TrackingOrderQuery;
};
