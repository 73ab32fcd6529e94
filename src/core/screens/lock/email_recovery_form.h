#pragma once

#include <exception>
#include <optional>
#include <string>

#include "core/screens/auth/auth_outcome.h"

namespace quellix {

// Asks for a one-time sign-in link to the owner's address. After one success the form gives way
// to a banner; a further link needs the screen to be opened again.
class EmailRecoveryForm {
 public:
  std::string email;

  bool busy() const { return busy_; }
  const std::optional<std::string>& successMessage() const { return successMessage_; }

  // The trimmed address to send to, or the error toast of an address without "@".
  struct Start {
    std::optional<std::string> email;
    std::optional<AuthToast> toast;
  };
  Start submit();
  // The toast of the finished request; on success the banner's message is set.
  AuthToast finish(std::exception_ptr error);

 private:
  bool busy_ = false;
  std::optional<std::string> successMessage_;
};

}  // namespace quellix
