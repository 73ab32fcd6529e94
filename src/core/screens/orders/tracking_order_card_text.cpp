/*
 * Turns tracking orders into the text and colour roles their cards show. trackingOrderCardText()
 * builds a whole card from the label, tone and quantity helpers, and trackingOrdersOfType() picks
 * the orders of one tab. Nothing here keeps state or changes an order.
 */
#include "core/screens/orders/tracking_order_card_text.h"

#include <cmath>

#include "core/util/enum_info.h"
#include "core/util/number_text.h"

namespace quellix {

std::vector<TrackingOrderStatus> trackingStatusesFor(TrackingOrderType type) {
  if (type == TrackingOrderType::vendor) {
    return {TrackingOrderStatus::wishlist, TrackingOrderStatus::ordered, TrackingOrderStatus::received};
  }
  return {TrackingOrderStatus::pending, TrackingOrderStatus::confirmed, TrackingOrderStatus::fulfilled,
          TrackingOrderStatus::cancelled};
}

std::string trackingStatusLabel(TrackingOrderStatus status) {
  std::string label(enumName(status));
  // Shifts an ASCII letter from lower to upper case, 'p' to 'P' for instance, so the enum name
  // must begin with a to z. The empty check protects the index.
  if (!label.empty()) label[0] = static_cast<char>(label[0] - 'a' + 'A');
  return label;
}

TrackingStatusTone trackingStatusTone(TrackingOrderStatus status) {
  // There is no default case, so a compiler can warn when a new status lacks a tone. The return
  // after the switch serves values outside the enumerators.
  switch (status) {
    case TrackingOrderStatus::pending:
    case TrackingOrderStatus::wishlist:
      return TrackingStatusTone::warning;
    case TrackingOrderStatus::confirmed:
    case TrackingOrderStatus::ordered:
      return TrackingStatusTone::primary;
    case TrackingOrderStatus::fulfilled:
    case TrackingOrderStatus::received:
      return TrackingStatusTone::success;
    case TrackingOrderStatus::cancelled:
      return TrackingStatusTone::error;
  }
  return TrackingStatusTone::warning;
}

std::string trackingQuantityText(double quantity) {
  // Infinity equals its own truncation, so the isfinite test is needed to keep it from counting as
  // whole. With it, 2.0 gives "2x " and 1.5 gives "1.5x ".
  const bool whole = std::isfinite(quantity) && quantity == std::trunc(quantity);
  return (whole ? fixedDoubleText(quantity, 0) : fixedDoubleText(quantity, 1)) + "x ";
}

std::vector<TrackingOrder> trackingOrdersOfType(const std::vector<TrackingOrder>& orders, TrackingOrderType type) {
  std::vector<TrackingOrder> shown;
  for (const TrackingOrder& order : orders) {
    if (order.type == type) shown.push_back(order);
  }
  return shown;
}

TrackingOrderCardText trackingOrderCardText(const TrackingOrder& order, const OrgDateFormatters& dates) {
  TrackingOrderCardText card;
  card.partyName = order.partyName;
  card.date = dates.formatDate(order.date, TrackingOrderCardText::kDatePattern);
  card.statusLabel = trackingStatusLabel(order.status);
  card.tone = trackingStatusTone(order.status);
  // Both limits are needed: an order may have fewer items than the card has lines.
  for (size_t i = 0; i < order.items.size() && i < TrackingOrderCardText::kShownItems; ++i) {
    const TrackingOrderItem& item = order.items[i];
    card.itemLines.push_back({trackingQuantityText(item.quantity), item.name.value_or(""), item.note.value_or("")});
  }
  if (order.items.size() > TrackingOrderCardText::kShownItems) {
    // The subtraction is on unsigned sizes and cannot wrap, because the condition above ensures
    // more items than kShownItems. Five items give three lines and "+ 2 more items".
    card.moreItems = "+ " + std::to_string(order.items.size() - TrackingOrderCardText::kShownItems) + " more items";
  }
  card.note = order.note.value_or("");
  return card;
}

}  // namespace quellix
