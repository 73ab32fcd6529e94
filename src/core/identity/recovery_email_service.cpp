/*
 * Starts an e-mail recovery: makes a state, arms it, has a link with that state mailed and then
 * listens for its return. The listener is started last, so a send that throws never reaches it.
 */
#include "core/identity/recovery_email_service.h"

#include <utility>

#include "core/backend/auth_error.h"
#include "core/backend/backend_client.h"
#include "core/identity/desktop_oauth_service.h"
#include "core/identity/pending_email_recovery_csrf.h"
#include "core/util/error.h"

namespace quellix {

RecoveryEmailService::RecoveryEmailService(std::shared_ptr<BackendClient> client,
                                           std::shared_ptr<PendingEmailRecoveryCsrf> csrf,
                                           std::shared_ptr<DesktopOAuthService> oauth)
    : client_(std::move(client)), csrf_(std::move(csrf)), oauth_(std::move(oauth)) {}

void RecoveryEmailService::sendRecoveryLink(const std::string& email) {
  std::string state = PendingEmailRecoveryCsrf::generateState();
  csrf_->arm(state);
  try {
    // Only an existing account can recover its PIN; the link must never create a new one.
    client_->auth().signInWithOtp(email, oauth_->recoveryRedirectAddress(state), /*shouldCreateUser=*/false);
  } catch (const AuthError&) {
    // Caught before the general case, so that the backend's own error reaches the caller unchanged
    // and without the prefix added below.
    csrf_->clear();
    throw;
  } catch (const std::exception& error) {
    csrf_->clear();
    throw Error(std::string("Failed to send recovery email: ") + error.what());
  }
  oauth_->listenForRecovery();
}

}  // namespace quellix
