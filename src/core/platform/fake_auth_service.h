#pragma once

#include <optional>
#include <utility>

#include "core/platform/auth_service.h"
#include "core/state/change_notifier.h"

namespace quellix {

// An AuthService whose user the test sets; setting it notifies the listeners.
class FakeAuthService final : public AuthService {
 public:
  explicit FakeAuthService(std::optional<AuthUser> user = std::nullopt) : user_(std::move(user)) {}

  std::optional<AuthUser> currentUser() const override { return user_; }
  Subscription addListener(std::function<void()> listener) override { return changes_.addListener(std::move(listener)); }

  void setUser(std::optional<AuthUser> user) {
    user_ = std::move(user);
    changes_.notify();
  }
  size_t listenerCount() const { return changes_.listenerCount(); }

 private:
  class Changes : public ChangeNotifier {
   public:
    void notify() { notifyListeners(); }
  };

  std::optional<AuthUser> user_;
  Changes changes_;
};

}  // namespace quellix
