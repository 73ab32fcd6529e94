#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/inventory/import/excel_import_result.h"
#include "core/inventory/import/import_config.h"

namespace quellix {

// What the import wizard asks of the rest of the program; the screen gives the real services,
// tests a fake. Every call may throw; the wizard shows the failure.
class ProductImportGateway {
 public:
  virtual ~ProductImportGateway() = default;

  // The current organisation's id; throws "Organization context not found" without one.
  virtual std::string organizationId() = 0;
  virtual ExcelImportResult previewImport(std::string_view bytes, const std::string& orgId,
                                          const ImportConfig& config) = 0;
  virtual ExcelImportResult executeImport(std::string_view bytes, const std::string& orgId,
                                          const ImportConfig& config) = 0;
  // Writes the template into the signed-in user's templates folder and gives the file; throws
  // "Cannot download template: no signed-in user." when nobody is signed in.
  virtual std::filesystem::path saveTemplate() = 0;
  // Products were created or updated: the product lists read afresh.
  virtual void productsChanged() = 0;
};

}  // namespace quellix
