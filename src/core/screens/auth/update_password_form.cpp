/*
 * Lets a new password through once it is long enough and matches its confirmation, then reports
 * how the update ended. The busy flag set by `submit` holds until `finish`.
 */
#include "core/screens/auth/update_password_form.h"

#include "core/screens/auth/auth_form_rules.h"

namespace quellix {

UpdatePasswordForm::Start UpdatePasswordForm::submit() {
  // Both members stay empty here, so the caller has neither a request nor a toast.
  if (busy_) return {};
  // Length is tested first: a short password that also differs gets this toast.
  if (passwordLength(password) < 6) return {std::nullopt, AuthToast{AuthToastKind::error, "Password must be at least 6 characters"}};
  if (password != confirmation) return {std::nullopt, AuthToast{AuthToastKind::error, "Passwords do not match"}};
  busy_ = true;
  return {password, std::nullopt};
}

AuthOutcome UpdatePasswordForm::finish(std::exception_ptr error) {
  busy_ = false;
  if (!error) return {AuthToast{AuthToastKind::success, "Password updated successfully"}, "/dashboard"};
  const AuthFailure failure = describeAuthFailure(error);
  return {AuthToast{AuthToastKind::error, failure.refused ? failure.message : "An unexpected error occurred."},
          std::nullopt};
}

}  // namespace quellix
