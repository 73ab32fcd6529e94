#include "core/storage/row_sync_columns.h"

#include <optional>

#include "core/util/enum_info.h"

namespace quellix::row_sync {

namespace {

template <typename T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

DateTime localDate(const JsonReader& row, std::string_view key) { return row.requireDateTime(key).toLocal(); }

template <typename E>
E requireEnum(const JsonReader& row, std::string_view key) {
  const std::string name = row.requireString(key);
  if (auto value = tryEnumFromName<E>(name)) return *value;
  throw Error("The column " + std::string(key) + " holds \"" + name + "\", which is not a known value.");
}

}  // namespace

std::string utcText(const DateTime& value) { return value.toUtc().toIso8601(); }

Json noteRow(const Note& note, const std::string& ownerId) {
  Json row = Json::object();
  row["sync_id"] = orNull(note.syncId);
  row["org_id"] = note.orgId;
  row["content"] = note.content;
  row["date"] = utcText(note.date);
  row["color_value"] = note.colorValue;
  row["is_pinned"] = note.isPinned;
  row["created_at"] = utcText(note.createdAt);
  row["updated_at"] = utcText(note.updatedAt);
  row["is_deleted"] = note.isDeleted;
  row["owner_id"] = ownerId;
  return row;
}

Json productRow(const Product& p, const std::string& ownerId) {
  Json row = Json::object();
  row["sync_id"] = orNull(p.syncId);
  row["org_id"] = p.orgId;
  row["sku"] = p.sku;
  row["name"] = p.name;
  row["description"] = orNull(p.description);
  row["unit"] = p.unit;
  row["cost_price"] = p.costPrice;
  row["selling_price"] = p.sellingPrice;
  row["current_stock"] = p.currentStock;
  row["stock_value"] = p.stockValue;
  row["low_stock_alert"] = p.lowStockAlert;
  row["expiry_alert_days"] = p.expiryAlertDays;
  row["category_id"] = orNull(p.categoryId);
  row["brand"] = orNull(p.brand);
  row["barcode"] = orNull(p.barcode);
  row["shelf_location"] = orNull(p.shelfLocation);
  row["vendor"] = orNull(p.vendor);
  row["is_active"] = p.isActive;
  row["valuation_method_override"] =
      p.valuationMethodOverride ? Json(std::string(enumName(*p.valuationMethodOverride))) : Json(nullptr);
  row["hsn_code"] = orNull(p.hsnCode);
  row["tax_rate"] = orNull(p.taxRate);
  row["secondary_unit"] = orNull(p.secondaryUnit);
  row["conversion_factor"] = orNull(p.conversionFactor);
  row["min_order_qty"] = p.minOrderQty;
  row["max_stock_level"] = orNull(p.maxStockLevel);
  row["reorder_point"] = orNull(p.reorderPoint);
  row["is_perishable"] = p.isPerishable;
  row["created_at"] = utcText(p.createdAt);
  row["updated_at"] = utcText(p.updatedAt);
  row["is_deleted"] = p.isDeleted;
  row["owner_id"] = ownerId;
  return row;
}

Json trackingOrderRow(const TrackingOrder& order, const std::string& ownerId) {
  Json items = Json::array();
  for (const auto& item : order.items) items.push_back(item.toJson());
  Json row = Json::object();
  row["sync_id"] = orNull(order.syncId);
  row["org_id"] = orNull(order.orgId);
  row["type"] = std::string(enumName(order.type));
  row["party_name"] = order.partyName;
  row["date"] = utcText(order.date);
  row["status"] = std::string(enumName(order.status));
  row["items"] = std::move(items);
  row["note"] = orNull(order.note);
  row["created_at"] = utcText(order.createdAt);
  row["updated_at"] = utcText(order.updatedAt);
  row["is_deleted"] = order.isDeleted;
  row["owner_id"] = ownerId;
  return row;
}

void applyNoteRow(Note& note, const JsonReader& row) {
  note.orgId = row.requireString("org_id");
  note.content = row.requireString("content");
  note.date = localDate(row, "date");
  note.colorValue = row.intOr("color_value", 4294967295);  // opaque white
  note.isPinned = row.boolOr("is_pinned", false);
  note.createdAt = localDate(row, "created_at");
}

void applyProductRow(Product& p, const JsonReader& row) {
  p.orgId = row.requireString("org_id");
  p.sku = row.requireString("sku");
  p.name = row.requireString("name");
  p.description = row.optionalString("description");
  p.unit = row.stringOr("unit", "pcs");
  p.costPrice = row.doubleOr("cost_price", 0);
  p.sellingPrice = row.doubleOr("selling_price", 0);
  p.currentStock = row.doubleOr("current_stock", 0);
  p.stockValue = row.doubleOr("stock_value", 0);
  p.lowStockAlert = row.doubleOr("low_stock_alert", 10);
  p.expiryAlertDays = row.intOr("expiry_alert_days", 0);
  p.categoryId = row.optionalInt("category_id");
  p.brand = row.optionalString("brand");
  p.barcode = row.optionalString("barcode");
  p.shelfLocation = row.optionalString("shelf_location");
  p.vendor = row.optionalString("vendor");
  p.isActive = row.boolOr("is_active", true);
  // An empty override on the server leaves the local choice alone.
  if (row.has("valuation_method_override")) {
    p.valuationMethodOverride = requireEnum<InventoryValuationMethod>(row, "valuation_method_override");
  }
  p.hsnCode = row.optionalString("hsn_code");
  p.taxRate = row.optionalDouble("tax_rate");
  p.secondaryUnit = row.optionalString("secondary_unit");
  p.conversionFactor = row.optionalDouble("conversion_factor");
  p.minOrderQty = row.doubleOr("min_order_qty", 1);
  p.maxStockLevel = row.optionalDouble("max_stock_level");
  p.reorderPoint = row.optionalDouble("reorder_point");
  p.isPerishable = row.boolOr("is_perishable", false);
  p.createdAt = localDate(row, "created_at");
}

void applyTrackingOrderRow(TrackingOrder& order, const JsonReader& row) {
  order.orgId = row.optionalString("org_id");
  order.type = requireEnum<TrackingOrderType>(row, "type");
  order.partyName = row.requireString("party_name");
  order.date = localDate(row, "date");
  order.status = requireEnum<TrackingOrderStatus>(row, "status");
  std::vector<TrackingOrderItem> items;
  for (const Json& item : row.requireArray("items")) items.push_back(TrackingOrderItem::fromJson(item));
  order.items = std::move(items);
  order.note = row.optionalString("note");
  order.createdAt = localDate(row, "created_at");
}

}  // namespace quellix::row_sync
