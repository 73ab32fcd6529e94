#pragma once

#include <exception>
#include <optional>
#include <string>

#include "core/screens/auth/account_request.h"
#include "core/screens/auth/auth_form_rules.h"
#include "core/screens/auth/auth_outcome.h"

namespace quellix {

class AppLocalizations;

// The state of the account creation form; used like SignInForm.
class SignUpForm {
 public:
  explicit SignUpForm(const AppLocalizations& l10n) : l10n_(l10n) {}

  std::string email;
  std::string password;
  std::string confirmation;
  bool passwordHidden = true;
  bool confirmationHidden = true;

  bool busy() const { return busy_; }
  const AuthFieldErrors& errors() const { return errors_; }

  std::optional<AccountRequest> submit();
  // The request ended: `error` null on success, when `hasSession` says whether the account is
  // usable at once (else a confirmation e-mail is on its way).
  AuthOutcome finish(std::exception_ptr error, bool hasSession);
  static AuthOutcome browserSignInFailed(std::exception_ptr error);

 private:
  const AppLocalizations& l10n_;
  AuthFieldErrors errors_;
  std::string sentEmail_;
  bool busy_ = false;
};

}  // namespace quellix
