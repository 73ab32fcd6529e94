#pragma once

#include <memory>

#include "core/inventory/product_category_service.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// A new service whenever the database service reopens.
inline const auto productCategoryServiceProvider = Provider<std::shared_ptr<ProductCategoryService>>(
    "productCategoryServiceProvider", [](Ref& ref) -> std::shared_ptr<ProductCategoryService> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      return std::make_shared<ProductCategoryService>(storage, storage->clock());
    });

}  // namespace quellix
