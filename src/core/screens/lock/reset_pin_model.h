#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/screens/auth/auth_outcome.h"
#include "core/backend/auth_user.h"

namespace quellix {

class RecoveryCodeService;
class SecurityController;

// The reset-PIN screen: how it opens (with a checked recovery code, after a verified e-mailed
// link, or on a failure) and what "Set New PIN" does.
class ResetPinModel {
 public:
  static constexpr const char* kMagicLinkToken = "magiclink";

  // What the route gives the screen: the query's token, the recovery code and the owner's id.
  struct Request {
    std::optional<std::string> token;
    std::optional<std::string> code;
    std::optional<std::string> userId;
  };
  enum class View { verifying, failure, form };

  // What opening needs to know. `takeVerifiedLink` is asked only for the e-mail-link token and
  // uses up the proof that a recovery link came back in this run of the program: the text of
  // a location alone never opens the form on the account's session.
  struct Opening {
    std::function<bool()> takeVerifiedLink;
    std::optional<AuthUser> signedIn;
  };

  // What "Set New PIN" works with; `signedIn` is read when the e-mail-link reset needs it.
  struct Services {
    SecurityController& security;
    const RecoveryCodeService& recoveryCodes;
    std::function<std::optional<AuthUser>()> signedIn;
  };
  // The end of one "Set New PIN": a toast, an error on the form, and on success the new recovery
  // code to show once before the screen goes to `go`.
  struct Outcome {
    std::optional<AuthToast> toast;
    std::optional<std::string> formError;
    std::optional<std::string> newRecoveryCode;
    std::optional<std::string> go;
  };

  explicit ResetPinModel(Request request) : request_(std::move(request)) {}

  // Decided once, as the screen opens; the view never changes afterwards.
  void open(const Opening& opening);

  View view() const { return view_; }
  const std::optional<std::string>& failureText() const { return failureText_; }
  // The verified account's address, shown as "For ..." on the form.
  const std::optional<std::string>& email() const { return email_; }
  bool busy() const { return busy_; }

  std::string newPin;
  std::string confirmation;

  Outcome setNewPin(const Services& services);

 private:
  Request request_;
  View view_ = View::verifying;
  std::optional<std::string> failureText_;
  std::optional<std::string> email_;
  bool magicLinkVerified_ = false;
  bool busy_ = false;
};

}  // namespace quellix
