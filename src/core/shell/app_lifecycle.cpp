/*
 * Starts the background work that belongs to the window leaving and returning. Going away runs
 * three independent steps: lock, backup and catalogue push. Coming back schedules the clearing of
 * the sign-in flag and chains the upload behind the catalogue synchronisation. The work goes
 * through services read from the container, which must outlive the callbacks given to them.
 */
#include "core/shell/app_lifecycle.h"

#include <exception>
#include <string>

#include "core/shell/oauth_progress_provider.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/storage/row_sync_providers.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/sync_service_providers.h"
#include "core/storage/sync_tasks.h"
#include "core/util/logger.h"

namespace quellix {

namespace {

// Runs a background step; its failure is one diagnostic line.
template <class Step>
void logged(const char* prefix, Step&& step) {
  try {
    step();
  } catch (...) {
    Logger::error(prefix + sync_tasks::messageOf(std::current_exception()));
  }
}

}  // namespace

void AppLifecycle::hiddenOrPaused() {
  logged("Lock check error: ", [this] {
    // Leaves only this step; the backup and the push below still start during a browser sign-in.
    if (container_.read(isOAuthInProgressProvider)) return;
    const auto security = container_.read(securityControllerProvider);
    if (security->isPinEnabled()) security->lockApp();
  });
  logged("Background backup error: ", [this] { container_.read(syncServiceProvider)->performBackgroundBackup(); });
  logged("Catalog push error: ", [this] {
    // logged catches only what is thrown while the push is being started; a later failure arrives
    // through this callback.
    container_.read(catalogRemoteSyncServiceProvider)->pushCatalogs([](std::exception_ptr error) {
      if (error) Logger::error("Catalog push error: " + sync_tasks::messageOf(error));
    });
  });
}

void AppLifecycle::resumed() {
  std::weak_ptr<bool> alive = alive_;
  // The callbacks capture the container instead of this, since the lifecycle object may be gone
  // when they run.
  ProviderContainer& container = container_;
  container.read(schedulerProvider)->postDelayed(kClearPendingSignInAfter, [&container, alive] {
    if (!alive.expired()) container.notifier(isOAuthInProgressProvider).setState(false);
  });
  logged("Background upload on resume error: ", [&container, alive] {
    container.read(catalogRemoteSyncServiceProvider)->syncCatalog([&container, alive](std::exception_ptr error) {
      if (error) {
        Logger::error("Background upload on resume error: " + sync_tasks::messageOf(error));
        return;
      }
      // The upload follows only a catalogue synchronisation that succeeded, and only while this
      // object still exists.
      if (alive.expired()) return;
      // Guarded anew, because the outer logged call may have returned before this callback runs.
      logged("Background upload on resume error: ",
             [&container] { container.read(syncServiceProvider)->performBackgroundUploadIfOnline(); });
    });
  });
}

}  // namespace quellix
