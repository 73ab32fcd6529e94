#include "backend/table_schema.h"

namespace quellix::standin {

namespace {

using T = ColumnType;

std::vector<TableSchema> makeTables() {
  std::vector<TableSchema> tables;
  tables.push_back({"organizations",
                    "org_id",
                    {{"org_id", T::text, true},
                     {"name", T::text},
                     {"logo_path", T::text},
                     {"establishment_date", T::timestamp},
                     {"date_type", T::text},
                     {"currency", T::text},
                     {"is_setup_complete", T::boolean},
                     {"owner_id", T::text, true},
                     {"owner_email", T::text},
                     {"updated_at", T::timestamp},
                     {"created_at", T::timestamp}},
                    true});
  tables.push_back({"notes",
                    "sync_id",
                    {{"sync_id", T::text, true},
                     {"org_id", T::text},
                     {"content", T::text},
                     {"date", T::timestamp},
                     {"color_value", T::integer},
                     {"is_pinned", T::boolean},
                     {"created_at", T::timestamp},
                     {"updated_at", T::timestamp},
                     {"is_deleted", T::boolean},
                     {"owner_id", T::text, true}}});
  tables.push_back({"products",
                    "sync_id",
                    {{"sync_id", T::text, true},
                     {"org_id", T::text},
                     {"sku", T::text},
                     {"name", T::text},
                     {"description", T::text},
                     {"unit", T::text},
                     {"cost_price", T::number},
                     {"selling_price", T::number},
                     {"current_stock", T::number},
                     {"stock_value", T::number},
                     {"low_stock_alert", T::number},
                     {"expiry_alert_days", T::integer},
                     {"category_id", T::integer},
                     {"brand", T::text},
                     {"barcode", T::text},
                     {"shelf_location", T::text},
                     {"vendor", T::text},
                     {"is_active", T::boolean},
                     {"valuation_method_override", T::text},
                     {"hsn_code", T::text},
                     {"tax_rate", T::number},
                     {"secondary_unit", T::text},
                     {"conversion_factor", T::number},
                     {"min_order_qty", T::number},
                     {"max_stock_level", T::number},
                     {"reorder_point", T::number},
                     {"is_perishable", T::boolean},
                     {"created_at", T::timestamp},
                     {"updated_at", T::timestamp},
                     {"is_deleted", T::boolean},
                     {"owner_id", T::text, true}}});
  tables.push_back({"tracking_orders",
                    "sync_id",
                    {{"sync_id", T::text, true},
                     {"org_id", T::text},
                     {"type", T::text},
                     {"party_name", T::text},
                     {"date", T::timestamp},
                     {"status", T::text},
                     {"items", T::json},
                     {"note", T::text},
                     {"created_at", T::timestamp},
                     {"updated_at", T::timestamp},
                     {"is_deleted", T::boolean},
                     {"owner_id", T::text, true}}});
  return tables;
}

}  // namespace

const ColumnSchema* TableSchema::column(std::string_view wanted) const {
  for (const auto& c : columns) {
    if (c.name == wanted) return &c;
  }
  return nullptr;
}

const TableSchema* findTable(std::string_view name) {
  static const std::vector<TableSchema> tables = makeTables();
  for (const auto& table : tables) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

}  // namespace quellix::standin
