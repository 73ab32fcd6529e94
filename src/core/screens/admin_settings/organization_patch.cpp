/*
 * Applies a page's change to a freshly read organisation and stores the result, either through the
 * update provider or directly in the database.
 */
#include "core/screens/admin_settings/organization_patch.h"

#include "core/state/provider_container.h"
#include "core/storage/organization_sync_providers.h"
#include "core/storage/storage_providers.h"

namespace quellix {

std::optional<Organization> updateOrganizationFields(ProviderContainer& container, const OrganizationPatch& patch) {
  std::optional<Organization> organization = container.read(localStorageServiceProvider)->getOrganization();
  if (!organization) return std::nullopt;
  patch(*organization);
  const UpdateOrganization update = container.read(updateOrganizationProvider);
  update(*organization);
  return organization;
}

std::optional<Organization> saveOrganizationFields(LocalStorageService& storage, const OrganizationPatch& patch) {
  std::optional<Organization> organization;
  db::Database& database = storage.database();
  // Reading inside the write transaction keeps another write from slipping in between the read and
  // the put.
  database.write([&] {
    organization = storage.getOrganization();
    // Leaves only the lambda; `organization` stays empty and becomes the result.
    if (!organization) return;
    patch(*organization);
    database.collection<Organization>().put(*organization);
  });
  return organization;
}

}  // namespace quellix
