#include "core/model/product_category.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<ProductCategory>> ProductCategory::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<ProductCategory>>("ProductCategory");
    s->field("orgId", &ProductCategory::orgId)
        .field("name", &ProductCategory::name)
        .field("description", &ProductCategory::description)
        .field("iconName", &ProductCategory::iconName)
        .field("isActive", &ProductCategory::isActive)
        .field("createdAt", &ProductCategory::createdAt)
        .field("updatedAt", &ProductCategory::updatedAt);
    s->index("orgId", {{"orgId", db::IndexKind::hash}}).index("name", {{"name", db::IndexKind::value, false}});
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<ProductCategory>& productCategoryForm() {
  static const auto form = [] {
    db::JsonForm<ProductCategory> f(ProductCategory::schema(), "ProductCategory", true);
    f.required("orgId")
        .required("name")
        .optional("description")
        .optional("iconName")
        .withDefault("isActive", true)
        .required("createdAt")
        .required("updatedAt");
    return f;
  }();
  return form;
}

}  // namespace

Json ProductCategory::toJson() const { return productCategoryForm().toJson(*this); }

ProductCategory ProductCategory::fromJson(const Json& json) { return productCategoryForm().fromJson(json); }

std::optional<ProductCategory> findCategoryByName(const db::Collection<ProductCategory>& categories,
                                                  const std::string& orgId, const std::string& name) {
  return categories.filter().orgIdEqualTo(orgId).nameEqualTo(name).findFirst();
}

}  // namespace quellix
