#include "core/model/tracking_order.h"

#include <limits>

#include "core/db/json_form.h"
#include "core/util/error.h"

namespace quellix {

std::shared_ptr<const db::Schema<TrackingOrder>> TrackingOrder::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<TrackingOrder>>("TrackingOrder");
    s->field("type", &TrackingOrder::type)
        .field("partyName", &TrackingOrder::partyName)
        .field("date", &TrackingOrder::date)
        .field("status", &TrackingOrder::status)
        .field("createdAt", &TrackingOrder::createdAt)
        .field("note", &TrackingOrder::note)
        .field("syncId", &TrackingOrder::syncId)
        .field("orgId", &TrackingOrder::orgId)
        .field("syncStatus", &TrackingOrder::syncStatus)
        .field("isDeleted", &TrackingOrder::isDeleted)
        .field("updatedAt", &TrackingOrder::updatedAt);
    s->children("items", &TrackingOrder::items, TrackingOrderItem::schema());
    // `syncId` is not unique here: two orders may carry the same key.
    s->index("date", {{"date", db::IndexKind::value}})
        .index("syncId", {{"syncId", db::IndexKind::hash}})
        .index("syncStatus", {{"syncStatus", db::IndexKind::value}});
    return s;
  }();
  return schema;
}

namespace {

// Only a JSON integer within range is taken as the id; anything else leaves it to be assigned.
void trackingOrderIdFromJson(TrackingOrder& order, const Json* value) {
  if (value == nullptr || !value->is_number_integer()) return;
  if (value->is_number_unsigned() &&
      value->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return;
  order.id = value->get<int64_t>();
}

Json orderItemsToJson(const TrackingOrder& order) {
  Json out = Json::array();
  for (const TrackingOrderItem& item : order.items) out.push_back(item.toJson());
  return out;
}

void orderItemsFromJson(TrackingOrder& order, const Json* value) {
  if (value == nullptr) throw Error("TrackingOrder field \"items\" is missing.");
  if (!value->is_array()) throw Error("TrackingOrder field \"items\" must be a list.");
  order.items.clear();
  order.items.reserve(value->size());
  for (const Json& item : *value) order.items.push_back(TrackingOrderItem::fromJson(item));
}

const db::JsonForm<TrackingOrder>& trackingOrderForm() {
  static const auto form = [] {
    db::JsonForm<TrackingOrder> f(TrackingOrder::schema(), "TrackingOrder", false);
    f.custom(
         "id", [](const TrackingOrder& o) { return Json(o.id); }, trackingOrderIdFromJson)
        .required("type")
        .required("partyName")
        .required("date")
        .required("status")
        .custom("items", orderItemsToJson, orderItemsFromJson)
        .required("createdAt")
        .optional("note")
        .optional("syncId")
        .optional("orgId")
        .withDefault("syncStatus", 1)
        .withDefault("isDeleted", false)
        .custom(
            "updatedAt", [](const TrackingOrder& o) { return Json(o.updatedAt.toIso8601()); },
            [](TrackingOrder& o, const Json* value) {
              if (value != nullptr) o.updatedAt = JsonReader::toDateTime(*value, "TrackingOrder field \"updatedAt\"");
            });
    return f;
  }();
  return form;
}

}  // namespace

Json TrackingOrder::toJson() const { return trackingOrderForm().toJson(*this); }

TrackingOrder TrackingOrder::fromJson(const Json& json, const Clock& clock) {
  TrackingOrder order = trackingOrderForm().fromJson(json);
  if (!JsonReader(json, "TrackingOrder").has("updatedAt")) order.updatedAt = clock.now();
  return order;
}

}  // namespace quellix
