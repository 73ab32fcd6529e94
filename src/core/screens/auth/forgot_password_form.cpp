#include "core/screens/auth/forgot_password_form.h"

#include "core/screens/auth/auth_form_rules.h"

namespace quellix {

std::string ForgotPasswordForm::sentMessage() const { return "We have sent a password reset link to " + email + "."; }

ForgotPasswordForm::Start ForgotPasswordForm::submit() {
  if (busy_) return {};
  std::string trimmed = trimmedText(email);
  if (trimmed.empty() || trimmed.find('@') == std::string::npos) {
    return {std::nullopt, AuthToast{AuthToastKind::error, "Please enter a valid email address"}};
  }
  busy_ = true;
  return {std::move(trimmed), std::nullopt};
}

AuthToast ForgotPasswordForm::finish(std::exception_ptr error) {
  busy_ = false;
  if (!error) {
    sent_ = true;
    return {AuthToastKind::success, "Password reset link sent to your email."};
  }
  const AuthFailure failure = describeAuthFailure(error);
  return {AuthToastKind::error, failure.refused ? failure.message : "An unexpected error occurred."};
}

}  // namespace quellix
