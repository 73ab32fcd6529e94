#include "core/inventory/product_category_service.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/model/product.h"
#include "core/storage/local_storage_service.h"
#include "core/util/case_fold.h"
#include "core/util/error.h"

namespace quellix {

namespace {

struct DefaultCategory {
  const char* name;
  const char* description;
  const char* iconName;
};

constexpr DefaultCategory kDefaultCategories[] = {
    {"Electronics", "Electronic devices and accessories", "laptop"},
    {"Clothing & Apparel", "Clothing, shoes, and accessories", "checkroom"},
    {"Groceries & Food", "Food, beverages, and grocery items", "local_cafe"},
    {"Furniture & Decor", "Office or home furniture and decor", "chair"},
    {"Office Supplies", "Stationery and office materials", "push_pin"},
    {"Tools & Hardware", "Construction tools and hardware supplies", "handyman"},
    {"Health & Beauty", "Personal care and medical products", "spa"},
    {"Automotive", "Vehicle parts and accessories", "directions_car"},
    {"Raw Materials", "Materials for manufacturing or production", "construction"},
    {"Packaging", "Packaging and shipping materials", "inventory"},
    {"Software & Digital", "Software licenses and digital products", "computer"},
    {"Services", "Professional services and labor", "repair_service"},
    {"General", "General/Uncategorized items", "category"},
};

}  // namespace

ProductCategoryService::ProductCategoryService(std::shared_ptr<LocalStorageService> storage, const Clock& clock)
    : storage_(std::move(storage)), clock_(clock) {
  if (!storage_) throw Error("The category service needs the database service.");
}

db::Database& ProductCategoryService::database() const { return storage_->database(); }

std::vector<ProductCategory> ProductCategoryService::activeCategories(const std::string& orgId) const {
  return database().collection<ProductCategory>().filter().orgIdEqualTo(orgId).isActiveEqualTo().sortByName().findAll();
}

std::vector<ProductCategory> ProductCategoryService::getCategories(const std::string& orgId) {
  std::vector<ProductCategory> all = activeCategories(orgId);
  std::vector<ProductCategory> kept;
  std::map<std::string, int64_t> keptIdByName;  // lower-cased name -> the category that stays
  std::vector<std::pair<int64_t, int64_t>> duplicates;  // removed id -> kept id
  for (ProductCategory& category : all) {
    const std::string key = foldCase(category.name);
    if (auto it = keptIdByName.find(key); it != keptIdByName.end()) {
      duplicates.emplace_back(category.id, it->second);
      continue;
    }
    keptIdByName.emplace(key, category.id);
    kept.push_back(std::move(category));
  }

  if (!duplicates.empty()) {
    const DateTime now = clock_.now();
    db::Database& db = database();
    db.write([&] {
      auto categories = db.collection<ProductCategory>();
      auto products = db.collection<Product>();
      for (const auto& [removedId, keptId] : duplicates) {
        // Products of a removed duplicate follow to the category that stays, so none is left
        // pointing at a category that no longer exists.
        for (Product& product : products.filter().equalTo("categoryId", removedId).findAll()) {
          product.categoryId = keptId;
          product.updatedAt = now;
          product.syncStatus = 1;
          products.put(product);
        }
        categories.remove(removedId);
      }
    });
    std::sort(kept.begin(), kept.end(),
              [](const ProductCategory& a, const ProductCategory& b) { return a.name < b.name; });
  }

  if (kept.empty()) {
    seedDefaultCategories(orgId);
    kept = activeCategories(orgId);
  }
  return kept;
}

Subscription ProductCategoryService::watchCategories(const std::string& orgId,
                                                     std::function<void(std::vector<ProductCategory>)> onList) {
  auto callback = std::make_shared<std::function<void(std::vector<ProductCategory>)>>(std::move(onList));
  (*callback)(getCategories(orgId));
  // The tidying and seeding that a read performs are changes too; the next read finds nothing
  // more to do, so the echo ends after one further list.
  // The watcher holds a service of its own, so it may outlive this object.
  auto service = std::make_shared<ProductCategoryService>(storage_, clock_);
  return database().collection<ProductCategory>().watch(
      [service, orgId, callback] { (*callback)(service->getCategories(orgId)); });
}

ProductCategory ProductCategoryService::createCategory(ProductCategory category) {
  const DateTime now = clock_.now();
  category.createdAt = now;
  category.updatedAt = now;
  database().write([&] { database().collection<ProductCategory>().put(category); });
  return category;
}

void ProductCategoryService::deleteCategory(int64_t id) {
  auto categories = database().collection<ProductCategory>();
  std::optional<ProductCategory> category = categories.get(id);
  if (!category) return;
  category->isActive = false;
  category->updatedAt = clock_.now();
  database().write([&] { categories.put(*category); });
}

std::optional<ProductCategory> ProductCategoryService::getCategoryById(int64_t id) const {
  return database().collection<ProductCategory>().get(id);
}

std::optional<ProductCategory> ProductCategoryService::getCategoryByName(const std::string& orgId,
                                                                         const std::string& name) const {
  return findCategoryByName(database().collection<ProductCategory>(), orgId, name);
}

ProductCategory ProductCategoryService::getOrCreateCategory(const std::string& orgId, const std::string& name) {
  if (auto existing = getCategoryByName(orgId, name)) return *existing;
  ProductCategory category;
  category.orgId = orgId;
  category.name = name;
  category.isActive = true;
  return createCategory(std::move(category));
}

void ProductCategoryService::seedDefaultCategories(const std::string& orgId) {
  for (const DefaultCategory& row : kDefaultCategories) {
    ProductCategory category;
    category.orgId = orgId;
    category.name = row.name;
    category.description = std::string(row.description);
    category.iconName = std::string(row.iconName);
    category.isActive = true;
    createCategory(std::move(category));
  }
}

}  // namespace quellix
