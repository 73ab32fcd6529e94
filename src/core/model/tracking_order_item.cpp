#include "core/model/tracking_order_item.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<TrackingOrderItem>> TrackingOrderItem::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<TrackingOrderItem>>("TrackingOrderItem");
    // A quantity that is missing or NaN reads as none ordered rather than as a number the
    // screens cannot show.
    s->field("name", &TrackingOrderItem::name)
        .fieldWithFallback("quantity", &TrackingOrderItem::quantity, 0.0)
        .field("note", &TrackingOrderItem::note);
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<TrackingOrderItem>& trackingOrderItemForm() {
  static const auto form = [] {
    db::JsonForm<TrackingOrderItem> f(TrackingOrderItem::schema(), "TrackingOrderItem", false);
    f.optional("name").withDefault("quantity", 0).optional("note");
    return f;
  }();
  return form;
}

}  // namespace

Json TrackingOrderItem::toJson() const { return trackingOrderItemForm().toJson(*this); }

TrackingOrderItem TrackingOrderItem::fromJson(const Json& json) { return trackingOrderItemForm().fromJson(json); }

}  // namespace quellix
