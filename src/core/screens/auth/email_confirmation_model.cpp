#include "core/screens/auth/email_confirmation_model.h"

#include "core/screens/auth/auth_form_rules.h"

namespace quellix {

EmailConfirmationModel::EmailConfirmationModel(const std::optional<std::string>& email)
    : email_(email ? trimmedText(*email) : std::string()) {}

std::string EmailConfirmationModel::instruction() const {
  if (email_.empty()) return "Open the confirmation email we sent and tap the link to finish creating your account.";
  return "Open the confirmation email we sent to " + email_ + " and tap the link to finish creating your account.";
}

std::string EmailConfirmationModel::signInTarget() const { return signInLocation(email_); }

std::optional<AuthToast> EmailConfirmationModel::startResend() {
  if (email_.empty()) return AuthToast{AuthToastKind::error, "We need your email address to resend the confirmation link."};
  resending_ = true;
  return std::nullopt;
}

AuthToast EmailConfirmationModel::finishResend(std::exception_ptr error) {
  resending_ = false;
  if (!error) return {AuthToastKind::success, "A new confirmation email has been sent."};
  return {AuthToastKind::error, describeAuthFailure(error).message};
}

}  // namespace quellix
