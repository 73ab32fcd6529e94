#pragma once

#include <exception>
#include <optional>
#include <string>

#include "core/screens/auth/account_request.h"
#include "core/screens/auth/auth_form_rules.h"
#include "core/screens/auth/auth_outcome.h"

namespace quellix {

class AppLocalizations;

// The state of the e-mail and password sign-in. The screen asks `submit` when its button is
// pressed, runs the request, and hands the ending to `finish`.
class SignInForm {
 public:
  // `initialEmail` comes from the route's "email" parameter.
  SignInForm(const AppLocalizations& l10n, const std::optional<std::string>& initialEmail);

  std::string email;
  std::string password;
  bool passwordHidden = true;

  bool busy() const { return busy_; }
  const AuthFieldErrors& errors() const { return errors_; }

  // Checks every field; when all pass (and no request runs), marks the form busy and returns the
  // request to send.
  std::optional<AccountRequest> submit();
  // The request ended: null on success. Clears the busy flag.
  AuthOutcome finish(std::exception_ptr error);
  // A browser sign-in failed.
  AuthOutcome browserSignInFailed(std::exception_ptr error) const;

 private:
  const AppLocalizations& l10n_;
  AuthFieldErrors errors_;
  std::string sentEmail_;
  bool busy_ = false;
};

}  // namespace quellix
