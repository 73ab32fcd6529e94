#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/model/enums.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// One catalogue item. Stock, prices and thresholds are per base `unit`; the last four
// synchronisation fields keep it in step with its row on the server.
// A product at or under its low-stock threshold (with the stock tolerance of 0.001); the
// condition of a partial index, which a query uses when it repeats it word for word.
inline constexpr const char* kLowStockSql = "\"lowStockAlert\" > 0 AND \"currentStock\" <= \"lowStockAlert\" + 0.001";

struct Product {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  std::string sku;
  std::string name;
  std::optional<std::string> description;
  std::string unit = "pcs";
  double costPrice = 0;
  double sellingPrice = 0;
  double currentStock = 0;
  double stockValue = 0;
  double lowStockAlert = 10;
  // Below 1 turns expiry alerts off for the product.
  int64_t expiryAlertDays = 0;
  std::optional<int64_t> categoryId;
  std::optional<std::string> brand;
  std::optional<std::string> barcode;
  std::optional<std::string> shelfLocation;
  std::optional<std::string> vendor;  // a vendor's name, not an id
  bool isActive = true;
  std::optional<InventoryValuationMethod> valuationMethodOverride;
  DateTime createdAt;
  DateTime updatedAt;
  std::optional<std::string> syncId;
  int64_t syncStatus = 1;
  bool isDeleted = false;
  std::optional<std::string> hsnCode;
  std::optional<double> taxRate;
  std::optional<std::string> secondaryUnit;
  std::optional<double> conversionFactor;  // base units in one secondary unit
  double minOrderQty = 1;
  std::optional<double> maxStockLevel;
  std::optional<double> reorderPoint;
  bool isPerishable = false;

  Json toJson() const;
  static Product fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<Product>> schema();
};

class ProductQuery : public db::QueryBuilder<Product, ProductQuery> {
 public:
  static constexpr int64_t kPageSize = 30;

  using QueryBuilder::QueryBuilder;
  ProductQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  ProductQuery& isActiveEqualTo() { return equalTo("isActive", true); }
  ProductQuery& nameContains(const std::string& text) { return contains("name", text, false); }
  ProductQuery& skuContains(const std::string& text) { return contains("sku", text, false); }
  ProductQuery& brandContains(const std::string& text) { return contains("brand", text, false); }
  ProductQuery& skuEqualTo(const std::string& sku) { return equalTo("sku", sku); }
  // 1 selects the products waiting for upload.
  ProductQuery& syncStatusEqualTo(int64_t status = 1) { return equalTo("syncStatus", status); }
  ProductQuery& syncIdEqualTo(const std::string& syncId) { return equalTo("syncId", syncId); }
  ProductQuery& sortByName() { return sortBy("name"); }

  // The catalogue: the organisation's active products, narrowed by a search text over name,
  // SKU and brand when one is given.
  ProductQuery& listed(const std::string& orgId, const std::string& search) {
    orgIdEqualTo(orgId).isActiveEqualTo();
    if (search.empty()) return *this;
    return group(
        [&](ProductQuery& q) { q.nameContains(search).or_().skuContains(search).or_().brandContains(search); });
  }
  // Page `number` of the list, counted from 1.
  ProductQuery& page(int64_t number) { return offset((std::max<int64_t>(number, 1) - 1) * kPageSize).limit(kPageSize); }
};

// The organisation's product with exactly this SKU (letter case counts).
std::optional<Product> findProductBySku(const db::Collection<Product>& products, const std::string& orgId,
                                        const std::string& sku);

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::Product> {
  using type = quellix::ProductQuery;
};
