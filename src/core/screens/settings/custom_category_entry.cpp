/*
 * Makes sure a typed category name ends up as an active category, first through the category
 * service and then, for an inactive record, by a direct write.
 */
#include "core/screens/settings/custom_category_entry.h"

#include "core/inventory/product_category_service.h"
#include "core/model/product_category.h"
#include "core/screens/settings/settings_text.h"
#include "core/storage/local_storage_service.h"

namespace quellix {

bool addCustomCategory(ProductCategoryService& categories, LocalStorageService& storage, const std::string& orgId,
                       const std::string& text) {
  const std::string name = trimmedSettingsText(text);
  if (name.empty()) return false;
  ProductCategory category = categories.getOrCreateCategory(orgId, name);
  if (!category.isActive) {
    db::Database& database = storage.database();
    database.write([&] {
      auto collection = database.collection<ProductCategory>();
      // Read again inside the transaction, so that put() stores the current record with only these
      // two fields changed, not the copy fetched before. A record that is gone or already active
      // is left alone.
      std::optional<ProductCategory> stored = collection.get(category.id);
      if (!stored || stored->isActive) return;
      stored->isActive = true;
      stored->updatedAt = storage.clock().now();
      collection.put(*stored);
    });
  }
  return true;
}

}  // namespace quellix
