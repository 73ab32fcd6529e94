#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/formatting/org_date_formatters.h"
#include "core/model/tracking_order.h"

namespace quellix {

// The colour role a status is shown in; the screen maps it to the theme.
enum class TrackingStatusTone { warning, primary, success, error };

// The statuses an order of `type` may take, in the order the status chooser offers them.
std::vector<TrackingOrderStatus> trackingStatusesFor(TrackingOrderType type);
// "Pending", "Wishlist": the status name with its first letter upper-cased.
std::string trackingStatusLabel(TrackingOrderStatus status);
TrackingStatusTone trackingStatusTone(TrackingOrderStatus status);

// An item's quantity as the card leads its line with: "2x ", "1.5x " (whole numbers without
// decimals, others with one).
std::string trackingQuantityText(double quantity);

// The orders of one tab, in the order they came.
std::vector<TrackingOrder> trackingOrdersOfType(const std::vector<TrackingOrder>& orders, TrackingOrderType type);

// What one card shows, already turned into text.
struct TrackingOrderCardText {
  struct ItemLine {
    std::string quantity;  // "2x "
    std::string name;      // empty when the item has none
    std::string note;      // empty when the item has none
  };

  std::string partyName;
  std::string date;
  std::string statusLabel;
  TrackingStatusTone tone = TrackingStatusTone::warning;
  std::vector<ItemLine> itemLines;  // at most three
  std::string moreItems;            // "+ 2 more items"; empty with three items or fewer
  std::string note;                 // empty: no note box

  static constexpr size_t kShownItems = 3;
  static constexpr const char* kDatePattern = "MMM dd, yyyy";
};

TrackingOrderCardText trackingOrderCardText(const TrackingOrder& order, const OrgDateFormatters& dates);

}  // namespace quellix
