/*
 * Runs the owner's unlock dialog: typing a full PIN prepares its check on the controller, and
 * submit gives the verdict or leaves an error text. The prepared check lives in the controller,
 * which must outlive the form.
 */
#include "core/screens/security/admin_pin_unlock_form.h"

#include <exception>

#include "core/identity/security_controller.h"
#include "core/screens/security/guarded_pin_check.h"
#include "core/screens/security/pin_dialog_texts.h"

namespace quellix {

int AdminPinUnlockForm::maxDigits() const { return pinDigitsOfStoredLength(profile_.pinLength); }

std::string AdminPinUnlockForm::hint() const { return pinHintOfStoredLength(profile_.pinLength); }

// Closing the dialog drops whatever check typed() had prepared.
AdminPinUnlockForm::~AdminPinUnlockForm() { controller_.forgetPreparedPinCheck(); }

void AdminPinUnlockForm::typed(const std::string& pin) {
  // Any other text, such as after deleting a digit, discards the earlier preparation.
  if (static_cast<int>(pin.size()) == maxDigits() && !shortPinError(pin)) {
    controller_.preparePinCheck(pin, profile_.id);
  } else {
    controller_.forgetPreparedPinCheck();
  }
}

bool AdminPinUnlockForm::submit(const std::string& pin) {
  // A malformed PIN stops here, before the guarded check is called.
  if (std::optional<std::string> shape = shortPinError(pin)) {
    error_ = std::move(shape);
    return false;
  }
  error_.reset();
  try {
    GuardedPinCheck check = checkOwnerPinGuarded(controller_, l10n_, pin, profile_.id);
    if (check.accepted) return true;
    error_ = std::move(check.error);
  } catch (const std::exception& e) {
    // An exception counts as a refusal and its text is shown.
    error_ = std::string("Authentication failed: ") + e.what();
  }
  return false;
}

}  // namespace quellix
