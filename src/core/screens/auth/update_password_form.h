#pragma once

#include <exception>
#include <optional>
#include <string>

#include "core/screens/auth/auth_outcome.h"

namespace quellix {

// Sets the new password after a reset link brought the user back.
class UpdatePasswordForm {
 public:
  std::string password;
  std::string confirmation;

  bool busy() const { return busy_; }

  // The password to send, exactly as typed, or the error toast of the first rule it breaks.
  struct Start {
    std::optional<std::string> password;
    std::optional<AuthToast> toast;
  };
  Start submit();
  // On success the toast and "/dashboard".
  AuthOutcome finish(std::exception_ptr error);

 private:
  bool busy_ = false;
};

}  // namespace quellix
