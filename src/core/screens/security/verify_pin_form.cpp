/*
 * Checks the owner's PIN and reports, besides the result, whether the dialog should empty its
 * field.
 */
#include "core/screens/security/verify_pin_form.h"

#include <exception>

#include "core/l10n/app_localizations.h"
#include "core/screens/security/guarded_pin_check.h"

namespace quellix {

bool VerifyPinForm::submit(const std::string& pin) {
  // Reset on each submit, so that an empty entry or an exception does not repeat the request of an
  // earlier wrong PIN.
  clearsField_ = false;
  if (pin.empty()) {
    error_ = "Please enter your PIN";
    return false;
  }
  error_.reset();
  try {
    GuardedPinCheck check = checkOwnerPinGuarded(controller_, l10n_, pin, std::nullopt);
    if (check.accepted) return true;
    error_ = std::move(check.error);
    // A running lock-out checked nothing; only a refused PIN empties the field.
    clearsField_ = check.checked;
  } catch (const std::exception& e) {
    error_ = std::string(l10n_.verificationFailed()) + ": " + e.what();
  }
  return false;
}

}  // namespace quellix
