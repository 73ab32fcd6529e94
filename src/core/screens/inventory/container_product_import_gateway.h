#pragma once

#include "core/screens/inventory/product_import_gateway.h"

namespace quellix {

class ProviderContainer;

// The import wizard over the program's providers: the open database's organisation, the
// spreadsheet import service, the signed-in account's templates folder.
class ContainerProductImportGateway final : public ProductImportGateway {
 public:
  explicit ContainerProductImportGateway(ProviderContainer& container) : container_(container) {}

  std::string organizationId() override;
  ExcelImportResult previewImport(std::string_view bytes, const std::string& orgId,
                                  const ImportConfig& config) override;
  ExcelImportResult executeImport(std::string_view bytes, const std::string& orgId,
                                  const ImportConfig& config) override;
  std::filesystem::path saveTemplate() override;
  void productsChanged() override;

 private:
  ProviderContainer& container_;
};

}  // namespace quellix
