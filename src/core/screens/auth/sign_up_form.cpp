/*
 * Guards account creation so that one request runs at a time, then words its result. An accepted
 * `submit` keeps the trimmed address, and `finish` frees the form and may pass that address on to
 * the confirmation page.
 */
#include "core/screens/auth/sign_up_form.h"

namespace quellix {

std::optional<AccountRequest> SignUpForm::submit() {
  errors_ = validateSignUp(l10n_, email, password, confirmation);
  if (!errors_.ok() || busy_) return std::nullopt;
  busy_ = true;
  // The e-mail is trimmed, but the password goes out as typed.
  sentEmail_ = trimmedText(email);
  return AccountRequest{sentEmail_, password};
}

AuthOutcome SignUpForm::finish(std::exception_ptr error, bool hasSession) {
  busy_ = false;
  if (!error) {
    // With a session there is no location in the outcome, only the toast.
    if (hasSession) return {AuthToast{AuthToastKind::success, "Account created successfully!"}, std::nullopt};
    return {AuthToast{AuthToastKind::success, "Please check your email to confirm your account."},
            confirmEmailLocation(sentEmail_)};
  }
  const AuthFailure failure = describeAuthFailure(error);
  // A refusal is shown in its own words; other failures get the prefix.
  if (failure.refused) return {AuthToast{AuthToastKind::error, failure.message}, std::nullopt};
  return {AuthToast{AuthToastKind::error, "Sign Up Failed: " + failure.message}, std::nullopt};
}

AuthOutcome SignUpForm::browserSignInFailed(std::exception_ptr error) {
  return {AuthToast{AuthToastKind::error, "Sign Up Failed: " + describeAuthFailure(error).message}, std::nullopt};
}

}  // namespace quellix
