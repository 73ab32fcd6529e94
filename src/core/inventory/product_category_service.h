#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/product_category.h"
#include "core/util/clock.h"
#include "core/util/subscription.h"

namespace quellix {

class LocalStorageService;

namespace db {
class Database;
}

// The organisation's product categories: the list (which also tidies it), a starter set for an
// organisation that has none, soft deletion, and find-or-create by name.
class ProductCategoryService {
 public:
  ProductCategoryService(std::shared_ptr<LocalStorageService> storage, const Clock& clock);

  // The organisation's active categories by name. Reading tidies the list: of categories whose
  // names differ only in letter case the first by name stays and the others are removed, their
  // products moved to the one that stays; an organisation with no active category gets the
  // thirteen defaults.
  std::vector<ProductCategory> getCategories(const std::string& orgId);
  // Tells `onList` the categories at once, then after every change of any category.
  Subscription watchCategories(const std::string& orgId, std::function<void(std::vector<ProductCategory>)> onList);
  // Stores the category stamped as created now; the returned copy carries its id.
  ProductCategory createCategory(ProductCategory category);
  // Marks the category deleted; products keep pointing at it. An unknown id does nothing.
  void deleteCategory(int64_t id);
  std::optional<ProductCategory> getCategoryById(int64_t id) const;
  // The first category of the organisation with that name in any letter case, deleted or not.
  std::optional<ProductCategory> getCategoryByName(const std::string& orgId, const std::string& name) const;
  // That category unchanged (a deleted one stays deleted), else a new active one of that name.
  ProductCategory getOrCreateCategory(const std::string& orgId, const std::string& name);

 private:
  void seedDefaultCategories(const std::string& orgId);
  std::vector<ProductCategory> activeCategories(const std::string& orgId) const;
  db::Database& database() const;

  std::shared_ptr<LocalStorageService> storage_;
  const Clock& clock_;
};

}  // namespace quellix
