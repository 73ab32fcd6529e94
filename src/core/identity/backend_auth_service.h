#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/backend/auth_client.h"
#include "core/platform/auth_service.h"
#include "core/state/change_notifier.h"
#include "core/util/scheduler.h"

namespace quellix {

class BackendClient;

// The signed-in account of the backend client, and the account operations of the sign-in
// screens. Backend failures (AuthError, transport errors) reach the caller unchanged.
class BackendAuthService final : public AuthService {
 public:
  // E-mailed links lead back to "<urlScheme>://login-callback" (sign-up) and
  // "<urlScheme>://recovery" (password reset). Listeners are told of account changes on the
  // scheduler's thread, whichever thread the client reported them on (inline without a scheduler).
  BackendAuthService(std::shared_ptr<BackendClient> client, std::string urlScheme, Scheduler* scheduler);
  ~BackendAuthService() override;

  std::optional<AuthUser> currentUser() const override;
  // Told after a sign-in, sign-out, account update or password-recovery sign-in; not after a
  // token refresh, which keeps the account.
  Subscription addListener(std::function<void()> listener) override;

  AuthResponse signIn(const std::string& email, const std::string& password);
  AuthResponse signUp(const std::string& email, const std::string& password);
  void resendSignUpConfirmation(const std::string& email);
  void resetPasswordForEmail(const std::string& email);
  AuthUser updatePassword(const std::string& newPassword);
  void signOut();

  const std::string& loginCallbackUrl() const { return loginCallbackUrl_; }
  const std::string& recoveryUrl() const { return recoveryUrl_; }

 private:
  class Changes : public ChangeNotifier {
   public:
    void notify() { notifyListeners(); }
  };

  std::shared_ptr<BackendClient> client_;
  std::string loginCallbackUrl_;
  std::string recoveryUrl_;
  Scheduler* scheduler_;
  std::shared_ptr<Changes> changes_ = std::make_shared<Changes>();
  Subscription clientSubscription_;
};

}  // namespace quellix
