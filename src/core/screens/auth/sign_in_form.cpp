/*
 * Checks the typed e-mail and password, lets one request out at a time and turns its ending into a
 * toast or a change of page. `submit` and `finish` share the busy flag and the sent address, so an
 * accepted `submit` blocks further ones until `finish` is called.
 */
#include "core/screens/auth/sign_in_form.h"

#include "core/l10n/app_localizations.h"

namespace quellix {

SignInForm::SignInForm(const AppLocalizations& l10n, const std::optional<std::string>& initialEmail) : l10n_(l10n) {
  if (initialEmail) email = *initialEmail;
}

std::optional<AccountRequest> SignInForm::submit() {
  errors_ = validateSignIn(l10n_, email, password);
  // The field errors are renewed even while a request runs; only the second request is held back.
  if (!errors_.ok() || busy_) return std::nullopt;
  busy_ = true;
  sentEmail_ = trimmedText(email);
  return AccountRequest{sentEmail_, password};
}

AuthOutcome SignInForm::finish(std::exception_ptr error) {
  busy_ = false;
  if (!error) return {};
  const AuthFailure failure = describeAuthFailure(error);
  // Uses the address that was sent, since the field may have been edited meanwhile.
  if (failure.refused && isEmailNotConfirmed(failure.message)) return {std::nullopt, confirmEmailLocation(sentEmail_)};
  if (failure.refused) return {AuthToast{AuthToastKind::error, failure.message}, std::nullopt};
  return {AuthToast{AuthToastKind::error, l10n_.loginFailed(failure.message)}, std::nullopt};
}

AuthOutcome SignInForm::browserSignInFailed(std::exception_ptr error) const {
  return {AuthToast{AuthToastKind::error, l10n_.loginFailed(describeAuthFailure(error).message)}, std::nullopt};
}

}  // namespace quellix
