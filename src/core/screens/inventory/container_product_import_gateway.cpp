/*
 * Carries the import wizard's requests to services looked up in the provider container. Services
 * are read anew on each call instead of being kept, and the container is held by reference, so it
 * must outlive the gateway. The wizard gets the organisation's id here and passes it back to the
 * preview and the import.
 */
#include "core/screens/inventory/container_product_import_gateway.h"

#include "core/inventory/import/excel_import_providers.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/product_search_providers.h"
#include "core/platform/platform_providers.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/storage_providers.h"
#include "core/util/error.h"

namespace quellix {

std::string ContainerProductImportGateway::organizationId() {
  const std::optional<Organization> organization = container_.read(localStorageServiceProvider)->getOrganization();
  // Without an organisation there is no id to import under, so the call throws instead of
  // returning empty text.
  if (!organization) throw Error("Organization context not found");
  return organization->orgId;
}

ExcelImportResult ContainerProductImportGateway::previewImport(std::string_view bytes, const std::string& orgId,
                                                              const ImportConfig& config) {
  return container_.read(excelImportServiceProvider)->previewImport(bytes, orgId, config);
}

ExcelImportResult ContainerProductImportGateway::executeImport(std::string_view bytes, const std::string& orgId,
                                                              const ImportConfig& config) {
  return container_.read(excelImportServiceProvider)->executeImport(bytes, orgId, config);
}

std::filesystem::path ContainerProductImportGateway::saveTemplate() {
  const std::optional<AuthUser> user = container_.read(authServiceProvider)->currentUser();
  // An empty id counts as not signed in, because the id selects the templates folder below.
  if (!user || user->id.empty()) throw Error("Cannot download template: no signed-in user.");
  const std::filesystem::path folder = container_.read(localStorageServiceProvider)->directories().getTemplatesDir(user->id);
  return container_.read(excelImportServiceProvider)->saveTemplateToFile(folder);
}

// Drops the container's current product list, so that the next read builds it again with the
// imported products.
void ContainerProductImportGateway::productsChanged() { container_.invalidate(productListProvider); }

}  // namespace quellix
