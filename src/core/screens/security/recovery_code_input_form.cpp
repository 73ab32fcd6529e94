/*
 * Turns the controller's answers about a recovery code into one error text at a time. Standard
 * exceptions end here as text too.
 */
#include "core/screens/security/recovery_code_input_form.h"

#include <exception>

#include "core/identity/security_controller.h"

namespace quellix {

std::string RecoveryCodeInputForm::lockoutText(int64_t minutes) {
  return "Too many failed attempts. Try again in " + std::to_string(minutes) + " minutes.";
}

void RecoveryCodeInputForm::open() {
  if (!userId_ || userId_->empty()) error_ = "System Error: User ID is missing";
  try {
    // Asked even when the user id is missing; a running lock-out then replaces that message.
    if (std::optional<int64_t> minutes = controller_.getRecoveryLockoutMinutes()) error_ = lockoutText(*minutes);
  } catch (const std::exception& e) {
    error_ = std::string("Verification failed: ") + e.what();
  }
}

std::optional<std::string> RecoveryCodeInputForm::verify(const std::string& code) {
  // Returns before the reset, so an error already shown stays.
  if (code.empty()) return std::nullopt;
  error_.reset();
  try {
    if (controller_.verifyRecoveryCode(code, userId_)) return code;
    // Read after the refusal, so a lock-out that this attempt set off is shown in place of the
    // invalid-code text.
    const std::optional<int64_t> minutes = controller_.getRecoveryLockoutMinutes();
    error_ = minutes ? lockoutText(*minutes) : "Invalid recovery code. Please try again.";
  } catch (const std::exception& e) {
    error_ = std::string("Verification failed: ") + e.what();
  }
  return std::nullopt;
}

}  // namespace quellix
