/*
 * Runs a full synchronisation and words its outcome. runCloudSync goes strictly in order:
 * signed-in check, catalogue, upload, then refreshing the organisation and inventory summary; a
 * reported failure skips the remaining steps and goes to done. The two text functions turn what
 * done receives into a message, one for success with its notices and one for an error.
 */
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
  using Notices = std::vector<CatalogRemoteSyncService::PullNotice>;
  try {
    if (!container.read(cloudStorageServiceProvider)->currentUserId()) {
      throw Error("Cannot sync: no signed-in user.");
    }
  } catch (...) {
    // done is called here before runCloudSync returns, so callers must be ready for an immediate
    // answer.
    done(std::current_exception(), {});
    return;
  }
  auto catalogue = container.read(catalogRemoteSyncServiceProvider);
  catalogue->syncCatalog([&container, done, catalogue](std::exception_ptr error) {
    if (error) {
      done(error, {});
      return;
    }
    // Copied before the upload starts, so the notices describe this catalogue run and can go with
    // either outcome of the upload.
    const Notices notices = catalogue->lastPullNotices();
    container.read(syncServiceProvider)->syncToCloud([&container, done, notices](std::exception_ptr uploadError) {
      if (uploadError) {
        // The catalogue step is already complete, so its notices are passed on although the upload
        // failed.
        done(uploadError, notices);
        return;
      }
      try {
        // Refreshed only after the upload has succeeded; an exception here is still reported as a
        // failed synchronisation.
        container.invalidate(organizationProvider);
        container.invalidate(inventorySummaryProvider);
      } catch (...) {
        done(std::current_exception(), notices);
        return;
      }
      done(nullptr, notices);
    });
  });
}

std::string cloudSyncDoneText(const AppLocalizations& l10n,
                              const std::vector<CatalogRemoteSyncService::PullNotice>& notices) {
  std::string text(l10n.dataSynced());
  using Kind = CatalogRemoteSyncService::PullNotice::Kind;
  // Each notice adds one line in the order received: two notices make a text of three lines.
  for (const auto& notice : notices) {
    switch (notice.kind) {
      case Kind::merged:
        text += "\n" + l10n.productMergedOnSync(notice.name, notice.sku);
        break;
      case Kind::notUpdated:
        text += "\n" + l10n.productNotUpdatedOnSync(notice.name, notice.sku);
        break;
      case Kind::keptAside:
        text += "\n" + l10n.productKeptAsideOnSync(notice.name, notice.sku);
        break;
      case Kind::priceRefused:
        text += "\n" + l10n.productPriceRefusedOnSync(notice.name, notice.sku);
        break;
    }
  }
  return text;
}

// Needs a real exception, since rethrowing a null pointer is undefined; do not pass the nullptr
// that done receives on success. A std::runtime_error("x") reads "Exception: x".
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
