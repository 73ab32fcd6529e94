/*
 * Turns sign-in events from the backend client into navigation. listenToAuthState moves each event
 * onto the scheduler, handle decides what it means, and goLater opens the chosen location after a
 * delay. A normal sign-in first waits for its session to be prepared. All the callbacks share one
 * lifetime flag, held weakly, so work still pending does nothing once the flag is gone.
 */
#include "core/shell/auth_state_routing.h"

#include <memory>
#include <optional>
#include <string>

#include "core/identity/loopback_providers.h"
#include "core/shell/oauth_progress_provider.h"
#include "core/shell/session_preparation.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/storage_providers.h"
#include "core/storage/sync_tasks.h"
#include "core/util/logger.h"

namespace quellix {

namespace {

// Keeps only a weak reference, so a waiting navigation does not prolong the routing's life; the
// flag is looked at again when the delay is over.
void goLater(ProviderContainer& container, const std::string& location, const std::shared_ptr<bool>& alive) {
  std::weak_ptr<bool> weak = alive;
  container.read(schedulerProvider)->postDelayed(kAuthRoutingDelay, [&container, location, weak] {
    if (weak.expired()) return;
    container.read(rootNavigatorProvider)->go(location);
  });
}

void handle(ProviderContainer& container, AuthChangeEvent event, const std::optional<Session>& session,
            const std::shared_ptr<bool>& alive) {
  auto clearPending = [&container] { container.notifier(isOAuthInProgressProvider).setState(false); };
  if (event == AuthChangeEvent::passwordRecovery) {
    clearPending();
    goLater(container, "/update-password", alive);
    return;
  }
  // Any other event, or a sign-in without a session, is ignored and leaves the pending flag as it
  // was.
  if (event != AuthChangeEvent::signedIn || !session) return;
  std::weak_ptr<bool> weak = alive;
  prepareSignedInSession(container, session->user, [&container, weak, clearPending](std::exception_ptr error) {
    if (weak.expired()) return;
    std::string target;
    // A preparation error is rethrown inside the try so that it shares one handler with a failing
    // storage read: log, clear the pending flag and stay on the current location.
    try {
      if (error) std::rethrow_exception(error);
      target = container.read(localStorageServiceProvider)->isSetupComplete() ? "/profile-switcher" : "/dashboard";
    } catch (...) {
      Logger::error("Error during post-sign-in setup: " + sync_tasks::messageOf(std::current_exception()));
      clearPending();
      return;
    }
    clearPending();
    if (auto live = weak.lock()) goLater(container, target, live);
  });
}

}  // namespace

Subscription listenToAuthState(ProviderContainer& container) {
  auto alive = std::make_shared<bool>(true);
  // Fetched now, on the calling thread, because the event callback may run on another one and must
  // not touch the container there. The event and session are copied into the posted task, which
  // can run after the callback's arguments are gone.
  std::shared_ptr<Scheduler> scheduler = container.read(schedulerProvider);
  std::weak_ptr<bool> weak = alive;
  auto events = std::make_shared<Subscription>(container.read(supabaseClientProvider)
                            ->auth()
                            .onAuthStateChange([&container, scheduler, weak](AuthChangeEvent event,
                                                                             const std::optional<Session>& session) {
                              // The client may report from a worker thread.
                              scheduler->post([&container, weak, event, session] {
                                if (auto live = weak.lock()) handle(container, event, session, live);
                              });
                            }));
  // This callback holds the only lasting strong reference to the flag; it has to be kept for as
  // long as events should be followed.
  return Subscription([alive, events] {
    *alive = false;
    events->cancel();
  });
}

}  // namespace quellix
