#include "core/identity/backend_auth_service.h"

#include <utility>

#include "core/backend/backend_client.h"

namespace quellix {

BackendAuthService::BackendAuthService(std::shared_ptr<BackendClient> client, std::string urlScheme,
                                       Scheduler* scheduler)
    : client_(std::move(client)),
      loginCallbackUrl_(urlScheme + "://login-callback"),
      recoveryUrl_(urlScheme + "://recovery"),
      scheduler_(scheduler) {
  std::weak_ptr<Changes> weak = changes_;
  Scheduler* target = scheduler_;
  clientSubscription_ =
      client_->auth().onAuthStateChange([weak, target](AuthChangeEvent event, const std::optional<Session>&) {
        if (event == AuthChangeEvent::initialSession || event == AuthChangeEvent::tokenRefreshed) return;
        const auto notify = [weak] {
          if (auto changes = weak.lock()) changes->notify();
        };
        if (target) target->post(notify);
        else notify();
      });
}

BackendAuthService::~BackendAuthService() { clientSubscription_.cancel(); }

std::optional<AuthUser> BackendAuthService::currentUser() const { return client_->auth().currentUser(); }

Subscription BackendAuthService::addListener(std::function<void()> listener) {
  return changes_->addListener(std::move(listener));
}

AuthResponse BackendAuthService::signIn(const std::string& email, const std::string& password) {
  return client_->auth().signInWithPassword(email, password);
}

AuthResponse BackendAuthService::signUp(const std::string& email, const std::string& password) {
  return client_->auth().signUp(email, password, loginCallbackUrl_);
}

void BackendAuthService::resendSignUpConfirmation(const std::string& email) {
  client_->auth().resendSignUpConfirmation(email, loginCallbackUrl_);
}

void BackendAuthService::resetPasswordForEmail(const std::string& email) {
  client_->auth().resetPasswordForEmail(email, recoveryUrl_);
}

AuthUser BackendAuthService::updatePassword(const std::string& newPassword) {
  UserAttributes attributes;
  attributes.password = newPassword;
  return client_->auth().updateUser(attributes);
}

void BackendAuthService::signOut() { client_->auth().signOut(); }

}  // namespace quellix
