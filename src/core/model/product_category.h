#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// A group of products; a category is deleted by clearing `isActive`.
struct ProductCategory {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> iconName;
  bool isActive = true;
  DateTime createdAt;
  DateTime updatedAt;

  Json toJson() const;
  static ProductCategory fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<ProductCategory>> schema();
};

class ProductCategoryQuery : public db::QueryBuilder<ProductCategory, ProductCategoryQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  ProductCategoryQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  ProductCategoryQuery& isActiveEqualTo() { return equalTo("isActive", true); }
  ProductCategoryQuery& nameEqualTo(const std::string& name) { return equalTo("name", name, false); }
  ProductCategoryQuery& sortByName() { return sortBy("name"); }
};

// The organisation's category of that name in any letter case, deleted ones included.
std::optional<ProductCategory> findCategoryByName(const db::Collection<ProductCategory>& categories,
                                                  const std::string& orgId, const std::string& name);

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::ProductCategory> {
  using type = quellix::ProductCategoryQuery;
};
