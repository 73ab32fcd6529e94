#include "core/shell/cloud_sync.h"

#include <memory>

#include "core/inventory/inventory_providers.h"
#include "core/state/provider_container.h"
#include "core/storage/cloud_storage_providers.h"
#include "core/storage/row_sync_providers.h"
#include "core/storage/storage_providers.h"
#include "core/storage/sync_service_providers.h"
#include "core/util/error.h"

namespace quellix {

void runCloudSync(ProviderContainer& container, std::function<void(std::exception_ptr)> done) {
  try {
    if (!container.read(cloudStorageServiceProvider)->currentUserId()) {
      throw Error("Cannot sync: no signed-in user.");
    }
  } catch (...) {
    done(std::current_exception());
    return;
  }
  container.read(catalogRemoteSyncServiceProvider)->syncCatalog([&container, done](std::exception_ptr error) {
    if (error) {
      done(error);
      return;
    }
    container.read(syncServiceProvider)->syncToCloud([&container, done](std::exception_ptr uploadError) {
      if (uploadError) {
        done(uploadError);
        return;
      }
      try {
        container.invalidate(organizationProvider);
        container.invalidate(inventorySummaryProvider);
      } catch (...) {
        done(std::current_exception());
        return;
      }
      done(nullptr);
    });
  });
}

std::string cloudSyncErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return std::string("Exception: ") + failure.what();
  } catch (...) {
    return "Exception: unknown error";
  }
}

}  // namespace quellix
