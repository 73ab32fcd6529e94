#include "core/model/product.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<Product>> Product::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<Product>>("Product");
    s->field("orgId", &Product::orgId)
        .field("sku", &Product::sku)
        .field("name", &Product::name)
        .field("description", &Product::description)
        .field("unit", &Product::unit)
        .field("costPrice", &Product::costPrice)
        .field("sellingPrice", &Product::sellingPrice)
        .field("currentStock", &Product::currentStock)
        .field("stockValue", &Product::stockValue)
        .field("lowStockAlert", &Product::lowStockAlert)
        .field("expiryAlertDays", &Product::expiryAlertDays)
        .field("categoryId", &Product::categoryId)
        .field("brand", &Product::brand)
        .field("barcode", &Product::barcode)
        .field("shelfLocation", &Product::shelfLocation)
        .field("vendor", &Product::vendor)
        .field("isActive", &Product::isActive)
        .field("valuationMethodOverride", &Product::valuationMethodOverride)
        .field("createdAt", &Product::createdAt)
        .field("updatedAt", &Product::updatedAt)
        .field("syncId", &Product::syncId)
        .field("syncStatus", &Product::syncStatus)
        .field("isDeleted", &Product::isDeleted)
        .field("hsnCode", &Product::hsnCode)
        .field("taxRate", &Product::taxRate)
        .field("secondaryUnit", &Product::secondaryUnit)
        .field("conversionFactor", &Product::conversionFactor)
        .field("minOrderQty", &Product::minOrderQty)
        .field("maxStockLevel", &Product::maxStockLevel)
        .field("reorderPoint", &Product::reorderPoint)
        .field("isPerishable", &Product::isPerishable);
    // SQLite lets a unique index hold any number of NULL keys, so products restored from an
    // older backup without a `syncId` can all be stored.
    s->index("orgId", {{"orgId", db::IndexKind::hash}})
        .index("sku_orgId", {{"sku", db::IndexKind::hash}, {"orgId", db::IndexKind::hash}}, true)
        .index("syncId", {{"syncId", db::IndexKind::hash}}, true)
        // The product lists' pages and counts: an organisation's active products in the order of
        // their name sort (letter case ignored first), so a page reads 30 entries, not the table;
        // with the SKU and brand, a search counts its matches from this index alone.
        .index("activeList", {{"orgId", db::IndexKind::hash},
                              {"isActive", db::IndexKind::value},
                              {"name", db::IndexKind::value, false},
                              {"name", db::IndexKind::value},
                              {"sku", db::IndexKind::value},
                              {"brand", db::IndexKind::value}})
        // The low-stock alerts: only the products at or under their threshold are in it, with
        // the columns of the test so that it answers alone.
        .partialIndex("lowStock",
                      {{"orgId", db::IndexKind::hash},
                       {"isActive", db::IndexKind::value},
                       {"lowStockAlert", db::IndexKind::value},
                       {"currentStock", db::IndexKind::value}},
                      kLowStockSql)
        // The longest alert period of any product bounds the expiry dates the alerts look at.
        .index("expiryAlertDays", {{"expiryAlertDays", db::IndexKind::value}})
        // The stock's total value from index entries alone, not the table's rows.
        .index(
            "stockValue",
            {{"orgId", db::IndexKind::hash}, {"isActive", db::IndexKind::value}, {"stockValue", db::IndexKind::value}});
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<Product>& productForm() {
  static const auto form = [] {
    db::JsonForm<Product> f(Product::schema(), "Product", true);
    f.required("orgId")
        .required("sku")
        .required("name")
        .optional("description")
        .withDefault("unit", "pcs")
        .withDefault("costPrice", 0)
        .withDefault("sellingPrice", 0)
        .withDefault("currentStock", 0)
        .withDefault("stockValue", 0)
        .withDefault("lowStockAlert", 10)
        .withDefault("expiryAlertDays", 0)
        .optional("categoryId")
        .optional("brand")
        .optional("barcode")
        .optional("shelfLocation")
        .optional("vendor")
        .withDefault("isActive", true)
        .optional("valuationMethodOverride")
        .required("createdAt")
        .required("updatedAt")
        .optional("hsnCode")
        .optional("taxRate")
        .optional("secondaryUnit")
        .optional("conversionFactor")
        .withDefault("minOrderQty", 1)
        .optional("maxStockLevel")
        .optional("reorderPoint")
        .withDefault("isPerishable", false)
        .optional("syncId")
        // A row without the key was never waiting for upload.
        .withDefault("syncStatus", 0)
        .withDefault("isDeleted", false);
    return f;
  }();
  return form;
}

}  // namespace

Json Product::toJson() const { return productForm().toJson(*this); }

Product Product::fromJson(const Json& json) { return productForm().fromJson(json); }

std::optional<Product> findProductBySku(const db::Collection<Product>& products, const std::string& orgId,
                                        const std::string& sku) {
  return products.filter().orgIdEqualTo(orgId).skuEqualTo(sku).findFirst();
}

}  // namespace quellix
