#pragma once

#include <memory>
#include <string>

namespace quellix {

class BackendClient;
class DesktopOAuthService;
class PendingEmailRecoveryCsrf;

// Lets an owner who forgot the PIN prove control of the account's e-mail address: asks the
// backend to mail a one-time sign-in link that returns to this machine's loopback listener
// with a state only this request knows.
class RecoveryEmailService {
 public:
  RecoveryEmailService(std::shared_ptr<BackendClient> client, std::shared_ptr<PendingEmailRecoveryCsrf> csrf,
                       std::shared_ptr<DesktopOAuthService> oauth);

  // Arms a new state, sends the link and starts listening for its return. Throws with a
  // sentence for the user (the backend's own for a refused address); a failed send leaves
  // nothing pending and no listener.
  void sendRecoveryLink(const std::string& email);

 private:
  std::shared_ptr<BackendClient> client_;
  std::shared_ptr<PendingEmailRecoveryCsrf> csrf_;
  std::shared_ptr<DesktopOAuthService> oauth_;
};

}  // namespace quellix
