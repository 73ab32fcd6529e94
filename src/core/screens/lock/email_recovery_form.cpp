#include "core/screens/lock/email_recovery_form.h"

namespace quellix {

namespace {

std::string trimmedAddress(const std::string& text) {
  const char* blanks = " \t\r\n\f\v";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

EmailRecoveryForm::Start EmailRecoveryForm::submit() {
  if (busy_) return {};
  std::string address = trimmedAddress(email);
  if (address.empty() || address.find('@') == std::string::npos) {
    return {std::nullopt, AuthToast{AuthToastKind::error, "Please enter a valid email address"}};
  }
  busy_ = true;
  successMessage_.reset();
  return {std::move(address), std::nullopt};
}

AuthToast EmailRecoveryForm::finish(std::exception_ptr error) {
  busy_ = false;
  if (!error) {
    successMessage_ = "Recovery email sent! Please check your inbox.";
    return {AuthToastKind::success, "Recovery email sent successfully"};
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return {AuthToastKind::error, failure.what()};
  } catch (...) {
  }
  return {AuthToastKind::error, "Failed to send recovery email"};
}

}  // namespace quellix
