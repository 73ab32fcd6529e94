#pragma once

#include <memory>
#include <optional>

#include "core/backend/auth_change_event.h"
#include "core/backend/backend_client.h"
#include "core/backend/session.h"
#include "core/state/state.h"
#include "core/state/runtime_providers.h"
#include "core/storage/cloud_client_provider.h"

namespace quellix {

// One sign-in state event of the backend client.
struct AuthStateChange {
  AuthChangeEvent event = AuthChangeEvent::initialSession;
  std::optional<Session> session;
};

// The latest sign-in state event, none until the first arrives. Events reach the state on the UI
// thread, in the order the client reported them; the router refreshes on each.
class AuthStateNotifier final : public Notifier<std::optional<AuthStateChange>> {
 public:
  ~AuthStateNotifier() override {
    subscription_.cancel();
    alive_.reset();
  }

 protected:
  std::optional<AuthStateChange> build(Ref& ref) override {
    const std::shared_ptr<BackendClient> client = ref.watch(supabaseClientProvider);
    const std::shared_ptr<Scheduler> scheduler = ref.watch(schedulerProvider);
    std::weak_ptr<bool> alive = alive_;
    subscription_ = client->auth().onAuthStateChange(
        [this, alive, scheduler](AuthChangeEvent event, const std::optional<Session>& session) {
          scheduler->post([this, alive, change = AuthStateChange{event, session}] {
            if (alive.lock()) setState(change);
          });
        });
    return std::nullopt;
  }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Subscription subscription_;
};

inline const auto authStateProvider = NotifierProvider<AuthStateNotifier>("authStateProvider");

}  // namespace quellix
