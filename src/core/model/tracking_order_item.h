#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/db/schema.h"
#include "core/util/json.h"

namespace quellix {

// One line of a booking or wishlist entry, kept inside it. The same map is the element of the
// server row's items column.
struct TrackingOrderItem {
  std::optional<std::string> name;
  double quantity = 0;
  std::optional<std::string> note;

  Json toJson() const;
  static TrackingOrderItem fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<TrackingOrderItem>> schema();
};

}  // namespace quellix
