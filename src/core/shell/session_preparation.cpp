/*
 * Prepares a user's local data in two stages joined by a callback. The first opens the storage and
 * asks the sync service for a restore; finishPreparation then completes the data according to
 * whether one took place. Both stages report through the same `done`, where a null exception_ptr
 * means success.
 */
#include "core/shell/session_preparation.h"

#include <memory>
#include <string>
#include <utility>

#include "core/accounting/accounting_providers.h"
#include "core/storage/organization_sync_providers.h"
#include "core/storage/row_sync_providers.h"
#include "core/storage/storage_providers.h"
#include "core/storage/sync_service_providers.h"
#include "core/util/logger.h"

namespace quellix {

namespace {

// Everything after the restore question: fills or keeps the books, then tells `done`.
void finishPreparation(ProviderContainer& container, const AuthUser& user, bool restored,
                       std::function<void(std::exception_ptr)> done) {
  try {
    const std::shared_ptr<LocalStorageService> storage = container.read(localStorageServiceProvider);
    // A restore may have replaced the database file.
    storage->init(user.id);
    // Defaults are only for books that were not restored; restored ones keep what the backup
    // brought.
    if (!restored) storage->ensureInitializedWithDefaults(user.email, user.id);
    if (const std::optional<Organization> organization = storage->getOrganization()) {
      container.read(accountingServiceProvider)->seedDefaultAccounts(organization->orgId);
      container.read(organizationRemoteSyncServiceProvider)
          ->syncOrganizationForSignedInUser(*organization, user.id, storage);
    }
    // Comes after the storage steps, so a rebuild of the provider happens with those steps done.
    container.invalidate(organizationProvider);
  } catch (...) {
    done(std::current_exception());
    // Without this return `done` would be called a second time below.
    return;
  }
  if (!restored) {
    done(nullptr);
    return;
  }
  container.read(catalogRemoteSyncServiceProvider)->pullCatalogs(true, [done](std::exception_ptr error) {
    if (error) Logger::error("Error pulling catalogs on startup: " + sync_tasks::messageOf(error));
    // Reached after a failed pull too, so a missing catalogue does not block the session.
    done(nullptr);
  });
}

}  // namespace

void prepareSignedInSession(ProviderContainer& container, const AuthUser& user,
                            std::function<void(std::exception_ptr)> done) {
  std::shared_ptr<SyncService> sync;
  try {
    container.read(localStorageServiceProvider)->init(user.id);
    sync = container.read(syncServiceProvider);
  } catch (...) {
    done(std::current_exception());
    return;
  }
  // The user is copied because the caller's object may be gone when the restore answers, while the
  // container is held by reference. Moving `done` out needs the mutable lambda and makes it good
  // for one call.
  sync->restoreFromCloudIfLocalEmpty([&container, user, done = std::move(done)](bool restored) mutable {
    finishPreparation(container, user, restored, std::move(done));
  });
}

}  // namespace quellix
