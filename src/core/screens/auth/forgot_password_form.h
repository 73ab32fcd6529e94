#pragma once

#include <exception>
#include <optional>
#include <string>

#include "core/screens/auth/auth_outcome.h"

namespace quellix {

// Asks for a password-reset link; switches to its "sent" state once the link is on its way.
class ForgotPasswordForm {
 public:
  std::string email;

  bool busy() const { return busy_; }
  bool sent() const { return sent_; }
  // "We have sent a password reset link to <the address as typed>."
  std::string sentMessage() const;

  // The trimmed address to send to, or the error toast when it is not an address.
  struct Start {
    std::optional<std::string> email;
    std::optional<AuthToast> toast;
  };
  Start submit();
  AuthToast finish(std::exception_ptr error);

 private:
  bool busy_ = false;
  bool sent_ = false;
};

}  // namespace quellix
