#pragma once

#include <memory>

#include "core/inventory/import/excel_import_service.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/product_category_providers.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// A new service whenever the database service or any of the three services it writes through
// is rebuilt.
inline const auto excelImportServiceProvider = Provider<std::shared_ptr<ExcelImportService>>(
    "excelImportServiceProvider", [](Ref& ref) -> std::shared_ptr<ExcelImportService> {
      return std::make_shared<ExcelImportService>(ref.watch(localStorageServiceProvider),
                                                  ref.watch(inventoryServiceProvider), ref.watch(vendorServiceProvider),
                                                  ref.watch(productCategoryServiceProvider));
    });

}  // namespace quellix
