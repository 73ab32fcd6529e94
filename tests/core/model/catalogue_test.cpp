#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/db/errors.h"
#include "core/model/product.h"
#include "core/model/product_category.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

const DateTime kCatalogueStamp = DateTime::local(2024, 3, 1, 10);

Product product(const std::string& orgId, const std::string& sku, const std::string& name = "Item") {
  Product p;
  p.orgId = orgId;
  p.sku = sku;
  p.name = name;
  p.createdAt = kCatalogueStamp;
  p.updatedAt = kCatalogueStamp;
  return p;
}

std::vector<std::string> catalogueKeysOf(const Json& json) {
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  return keys;
}

const char* kMinimalProduct = R"({"orgId":"o","sku":"AB-1","name":"Milk","createdAt":"2024-03-01T10:00:00.000",
                                 "updatedAt":"2024-03-01T10:00:00.000"})";

class CatalogueTest : public ::testing::Test {
 protected:
  CatalogueTest()
      : db_(db::Database::open((dir_ / "c.db").string(), {Product::schema(), ProductCategory::schema()}, nullptr)) {}
  testing::TempDir dir_;
  std::unique_ptr<db::Database> db_;
};

TEST(ProductJsonTest, KeyOrderDefaultsAndFailures) {
  const Product parsed = Product::fromJson(parseJson(kMinimalProduct));
  EXPECT_EQ(parsed.unit, "pcs");
  EXPECT_EQ(parsed.lowStockAlert, 10.0);
  EXPECT_EQ(parsed.minOrderQty, 1.0);
  EXPECT_EQ(parsed.syncStatus, 0);
  EXPECT_EQ(Product().syncStatus, 1);
  EXPECT_TRUE(parsed.isActive);
  EXPECT_FALSE(parsed.isPerishable);
  EXPECT_EQ(parsed.expiryAlertDays, 0);
  EXPECT_EQ(parsed.valuationMethodOverride, std::nullopt);

  const Json json = product("o", "AB-1").toJson();
  const auto keys = catalogueKeysOf(json);
  ASSERT_EQ(keys.size(), 32u);
  EXPECT_EQ(keys.front(), "id");
  EXPECT_EQ(json["id"], std::numeric_limits<int64_t>::min());
  EXPECT_EQ(
      (std::vector<std::string>(keys.begin() + 20, keys.end())),
      (std::vector<std::string>{"updatedAt", "hsnCode", "taxRate", "secondaryUnit", "conversionFactor", "minOrderQty",
                                "maxStockLevel", "reorderPoint", "isPerishable", "syncId", "syncStatus", "isDeleted"}));
  EXPECT_TRUE(json["categoryId"].is_null());
  EXPECT_TRUE(json["taxRate"].is_null());

  Json values = parseJson(kMinimalProduct);
  values["costPrice"] = 5;
  values["valuationMethodOverride"] = "fifo";
  values["syncStatus"] = 1;
  const Product withValues = Product::fromJson(values);
  EXPECT_EQ(withValues.costPrice, 5.0);
  EXPECT_EQ(withValues.valuationMethodOverride, InventoryValuationMethod::fifo);
  EXPECT_EQ(withValues.syncStatus, 1);

  const struct {
    const char* key;
    Json value;
  } bad[] = {{"expiryAlertDays", 7.0}, {"syncStatus", 1.0}, {"categoryId", 2.0}, {"valuationMethodOverride", "FIFO"},
             {"costPrice", "5"},       {"isPerishable", 1}, {"sku", nullptr},    {"updatedAt", "soon"}};
  for (const auto& b : bad) {
    Json j = parseJson(kMinimalProduct);
    j[b.key] = b.value;
    EXPECT_THROW(Product::fromJson(j), Error) << b.key;
  }
}

TEST_F(CatalogueTest, SkuIsUniquePerOrganisationAndComparedExactly) {
  auto products = db_->collection<Product>();
  Product upper = product("o", "AB-1", "Milk");
  Product lower = product("o", "ab-1", "Butter");
  Product elsewhere = product("p", "AB-1");
  // Neither carries a syncId; a unique index admits any number of absent keys.
  db_->write([&] {
    products.put(upper);
    products.put(lower);
    products.put(elsewhere);
  });
  Product clash = product("o", "AB-1");
  EXPECT_THROW(db_->write([&] { products.put(clash); }), db::UniqueConstraintError);
  EXPECT_EQ(products.count(), 3);

  Product synced = product("o", "X-1");
  synced.syncId = "s-1";
  Product sameSync = product("o", "X-2");
  sameSync.syncId = "s-1";
  db_->write([&] { products.put(synced); });
  EXPECT_THROW(db_->write([&] { products.put(sameSync); }), db::UniqueConstraintError);

  EXPECT_EQ(findProductBySku(products, "o", "AB-1")->id, upper.id);
  EXPECT_EQ(findProductBySku(products, "o", "ab-1")->id, lower.id);
  EXPECT_FALSE(products.filter().orgIdEqualTo("p").skuEqualTo("ab-1").findFirst());
  EXPECT_EQ(products.filter().orgIdEqualTo("o").skuContains("ab").count(), 2);
  EXPECT_EQ(products.filter().listed("o", "mil").findFirst()->id, upper.id);
  EXPECT_EQ(products.filter().syncIdEqualTo("s-1").findFirst()->id, synced.id);
  EXPECT_EQ(products.filter().syncStatusEqualTo().count(), 4);
}

TEST_F(CatalogueTest, CatalogueSearchCoversNameSkuAndBrandOfActiveProducts) {
  auto products = db_->collection<Product>();
  Product branded = product("o", "P-1", "Noodles");
  branded.brand = "Wai Wai";
  Product retired = product("o", "WAI-2", "Old");
  retired.isActive = false;
  Product bySku = product("o", "WAI-3", "Soup");
  db_->write([&] {
    for (Product* p : {&branded, &retired, &bySku}) products.put(*p);
  });
  EXPECT_EQ(products.filter().listed("o", "wai").count(), 2);
  EXPECT_EQ(products.filter().listed("o", "").sortByName().page(1).findFirst()->name, "Noodles");
  EXPECT_EQ(products.filter().orgIdEqualTo("o").count(), 3);
}

TEST_F(CatalogueTest, MissingStoredValuesAndNaNReadBack) {
  auto products = db_->collection<Product>();
  Product p = product("o", "AB-1");
  p.taxRate = std::numeric_limits<double>::quiet_NaN();
  p.valuationMethodOverride = InventoryValuationMethod::fifo;
  db_->write([&] { products.put(p); });
  EXPECT_EQ(products.get(p.id)->taxRate, std::nullopt);
  db_->exec(
      "UPDATE \"Product\" SET \"unit\" = NULL, \"isActive\" = NULL, \"lowStockAlert\" = NULL, \"syncStatus\" = NULL, "
      "\"valuationMethodOverride\" = 'FIFO'");
  const Product back = *products.get(p.id);
  EXPECT_EQ(back.unit, "");
  EXPECT_FALSE(back.isActive);
  EXPECT_TRUE(std::isnan(back.lowStockAlert));
  EXPECT_EQ(back.syncStatus, db::kAutoIncrement);
  EXPECT_EQ(back.valuationMethodOverride, std::nullopt);
}

TEST_F(CatalogueTest, CategoriesMatchNamesInAnyCaseAndMayRepeat) {
  auto categories = db_->collection<ProductCategory>();
  auto category = [](const std::string& name, bool active) {
    ProductCategory c;
    c.orgId = "o";
    c.name = name;
    c.isActive = active;
    c.createdAt = kCatalogueStamp;
    c.updatedAt = kCatalogueStamp;
    return c;
  };
  ProductCategory deleted = category("Electronics", false);
  ProductCategory again = category("Electronics", true);
  ProductCategory food = category("food", true);
  db_->write([&] {
    for (ProductCategory* c : {&deleted, &again, &food}) categories.put(*c);
  });
  EXPECT_EQ(findCategoryByName(categories, "o", "electronics")->id, deleted.id);
  std::vector<std::string> listed;
  for (const auto& c : categories.filter().orgIdEqualTo("o").isActiveEqualTo().sortByName().findAll())
    listed.push_back(c.name);
  EXPECT_EQ(listed, (std::vector<std::string>{"Electronics", "food"}));

  const Json json = food.toJson();
  EXPECT_EQ(catalogueKeysOf(json), (std::vector<std::string>{"id", "orgId", "name", "description", "iconName", "isActive",
                                                    "createdAt", "updatedAt"}));
  EXPECT_TRUE(json["description"].is_null());
  Json noFlag = json;
  noFlag.erase("isActive");
  noFlag["id"] = nullptr;
  const ProductCategory parsed = ProductCategory::fromJson(noFlag);
  EXPECT_TRUE(parsed.isActive);
  EXPECT_EQ(parsed.id, db::kAutoIncrement);
  noFlag["isActive"] = "true";
  EXPECT_THROW(ProductCategory::fromJson(noFlag), Error);
}

}  // namespace
}  // namespace quellix
