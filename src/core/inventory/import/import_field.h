#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace quellix {

// The product fields an import workbook may fill, in the order their headers are tried.
enum class ImportField {
  name,
  sku,
  unit,
  costPrice,
  sellingPrice,
  openingQty,
  vendor,
  category,
  brand,
  barcode,
  lowStockAlert,
  expiryAlertDays,
  taxRate,
  hsnCode,
  secondaryUnit,
  conversionFactor,
  description,
};

inline constexpr size_t kImportFieldCount = 17;

// A field's key and the header texts (lower case) that name its column.
struct ImportFieldInfo {
  ImportField field;
  std::string_view key;
  std::vector<std::string_view> aliases;
};

// Every field in header-matching order. Order matters twice: an exact alias of any field wins
// over containment, and among containments the first field wins ("unit price" is the unit,
// "min stock level" the opening quantity).
inline const std::array<ImportFieldInfo, kImportFieldCount>& importFields() {
  static const std::array<ImportFieldInfo, kImportFieldCount> fields = {{
      {ImportField::name, "name", {"product name", "name", "item name", "product", "item"}},
      {ImportField::sku, "sku", {"sku", "stock keeping unit", "item code", "product code", "code"}},
      {ImportField::unit, "unit", {"base unit", "unit", "uom", "unit of measure"}},
      {ImportField::costPrice, "costPrice", {"cost price", "cost", "purchase price", "buying price"}},
      {ImportField::sellingPrice, "sellingPrice", {"selling price", "sale price", "mrp", "retail price", "price"}},
      {ImportField::openingQty, "openingQty", {"opening quantity", "opening qty", "quantity", "qty", "stock"}},
      {ImportField::vendor, "vendor", {"vendor name", "vendor", "supplier", "supplier name"}},
      {ImportField::category, "category", {"category", "product category", "group"}},
      {ImportField::brand, "brand", {"brand", "brand name", "manufacturer"}},
      {ImportField::barcode, "barcode", {"barcode", "ean", "upc", "bar code"}},
      {ImportField::lowStockAlert, "lowStockAlert", {"low stock alert", "low stock", "min stock", "reorder level"}},
      {ImportField::expiryAlertDays, "expiryAlertDays", {"expiry alert days", "expiry days", "expiry alert"}},
      {ImportField::taxRate, "taxRate", {"tax rate", "tax", "vat", "gst", "tax %"}},
      {ImportField::hsnCode, "hsnCode", {"hsn code", "hsn", "sac code", "sac"}},
      {ImportField::secondaryUnit, "secondaryUnit", {"secondary unit", "alternate unit", "box unit"}},
      {ImportField::conversionFactor, "conversionFactor", {"conversion factor", "conversion", "units per box"}},
      {ImportField::description, "description", {"description", "desc", "notes", "remarks"}},
  }};
  return fields;
}

inline std::string_view importFieldKey(ImportField field) { return importFields()[static_cast<size_t>(field)].key; }

}  // namespace quellix
