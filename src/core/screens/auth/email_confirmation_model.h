#pragma once

#include <exception>
#include <optional>
#include <string>

#include "core/screens/auth/auth_outcome.h"

namespace quellix {

// The screen that waits for a new account's confirmation link, for the address of the route.
class EmailConfirmationModel {
 public:
  explicit EmailConfirmationModel(const std::optional<std::string>& email);

  const std::string& email() const { return email_; }  // trimmed; empty when unknown
  std::string instruction() const;
  // Where "I already confirmed" and "Back to sign in" lead.
  std::string signInTarget() const;
  bool resending() const { return resending_; }
  bool canResend() const { return !email_.empty() && !resending_; }

  // The error toast when no address is known; otherwise marks the resend as running.
  std::optional<AuthToast> startResend();
  AuthToast finishResend(std::exception_ptr error);

 private:
  std::string email_;
  bool resending_ = false;
};

}  // namespace quellix
