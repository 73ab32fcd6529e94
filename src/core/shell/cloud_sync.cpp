#include "core/shell/cloud_sync.h"

#include <memory>

#include "core/inventory/inventory_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/state/provider_container.h"
#include "core/storage/cloud_storage_providers.h"
#include "core/storage/row_sync_providers.h"
#include "core/storage/storage_providers.h"
#include "core/storage/sync_service_providers.h"
#include "core/util/error.h"

namespace quellix {

void runCloudSync(ProviderContainer& container, CloudSyncDone done) {
  using Conflicts = std::vector<CatalogRemoteSyncService::SkuConflict>;
  try {
    if (!container.read(cloudStorageServiceProvider)->currentUserId()) {
      throw Error("Cannot sync: no signed-in user.");
    }
  } catch (...) {
    done(std::current_exception(), {});
    return;
  }
  auto catalogue = container.read(catalogRemoteSyncServiceProvider);
  catalogue->syncCatalog([&container, done, catalogue](std::exception_ptr error) {
    if (error) {
      done(error, {});
      return;
    }
    const Conflicts conflicts = catalogue->lastPullConflicts();
    container.read(syncServiceProvider)->syncToCloud([&container, done, conflicts](std::exception_ptr uploadError) {
      if (uploadError) {
        done(uploadError, conflicts);
        return;
      }
      try {
        container.invalidate(organizationProvider);
        container.invalidate(inventorySummaryProvider);
      } catch (...) {
        done(std::current_exception(), conflicts);
        return;
      }
      done(nullptr, conflicts);
    });
  });
}

std::string cloudSyncDoneText(const AppLocalizations& l10n,
                              const std::vector<CatalogRemoteSyncService::SkuConflict>& conflicts) {
  std::string text(l10n.dataSynced());
  for (const auto& conflict : conflicts) {
    text += "\n" + (conflict.merged ? l10n.productMergedOnSync(conflict.name, conflict.sku)
                                    : l10n.productNotUpdatedOnSync(conflict.name, conflict.sku));
  }
  return text;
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
