/*
 * Walks the owner through entering, choosing and confirming a PIN, then stores it or switches PIN
 * entry off through the controller. submit() picks a handler from mode and step; a handler that
 * fails sets error_ and stays, one that succeeds leaves error_ empty. The typed texts stay in the
 * form between steps, which lets save() compare confirmation_ with newPin_. busy_ is raised around
 * the storing calls and blocks further submits.
 */
#include "core/screens/security/pin_setup_form.h"

#include <exception>

#include "core/identity/recovery_code_service.h"
#include "core/identity/security_controller.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/security/guarded_pin_check.h"

namespace quellix {

PinSetupForm::PinSetupForm(PinDialogMode mode, SecurityController& controller, const RecoveryCodeService& recoveryCodes,
                           const AppLocalizations& l10n)
    : mode_(mode),
      controller_(controller),
      recoveryCodes_(recoveryCodes),
      l10n_(l10n),
      step_(mode == PinDialogMode::setup ? Step::newPin : Step::current) {}

std::string PinSetupForm::badgeText() const {
  switch (mode_) {
    case PinDialogMode::setup: return std::string(l10n_.setUpPin());
    case PinDialogMode::change: return std::string(l10n_.changePin());
    case PinDialogMode::disable: return std::string(l10n_.disablePin());
  }
  return {};
}

std::string PinSetupForm::stepTitle() const {
  // Disable mode has a single step, so its title does not depend on step_.
  if (mode_ == PinDialogMode::disable) return std::string(l10n_.enterCurrentPin());
  switch (step_) {
    case Step::current: return std::string(l10n_.enterCurrentPin());
    case Step::newPin: return std::string(l10n_.enterNewPin());
    case Step::confirm: return std::string(l10n_.confirmNewPin());
  }
  return {};
}

std::string PinSetupForm::primaryLabel() const {
  if (mode_ == PinDialogMode::disable) return std::string(l10n_.disable());
  return std::string(step_ == Step::confirm ? l10n_.save() : l10n_.next());
}

bool PinSetupForm::showsBackArrow() const {
  // Set-up begins at the new PIN, so only the confirmation has a step before it; change can also
  // go from the new PIN back to the current one.
  switch (mode_) {
    case PinDialogMode::setup: return step_ == Step::confirm;
    case PinDialogMode::change: return step_ != Step::current;
    case PinDialogMode::disable: return false;
  }
  return false;
}

PinSetupForm::Outcome PinSetupForm::submit() {
  if (busy_) return Outcome::stay;
  if (mode_ == PinDialogMode::disable || step_ == Step::current) return checkCurrentPin();
  if (step_ == Step::newPin) return checkNewPin();
  return save();
}

void PinSetupForm::back() {
  if (!showsBackArrow()) return;
  if (step_ == Step::confirm) confirmation_.clear();
  // Relies on the Step values being consecutive: confirm (2) becomes newPin (1), and newPin
  // becomes current (0). The showsBackArrow() test keeps the result from going below the first
  // step of the mode.
  step_ = static_cast<Step>(static_cast<int>(step_) - 1);
  error_.reset();
}

PinSetupForm::Outcome PinSetupForm::checkCurrentPin() {
  if (currentPin_.empty()) {
    error_ = std::string(l10n_.pleaseEnterCurrentPin());
    return Outcome::stay;
  }
  error_.reset();
  try {
    GuardedPinCheck check = checkOwnerPinGuarded(controller_, l10n_, currentPin_, std::nullopt);
    if (!check.accepted) {
      error_ = std::move(check.error);
      return Outcome::stay;
    }
    // Called inside the try, so that an exception rethrown by disable() ends in the catch below
    // and not in the dialog.
    if (mode_ == PinDialogMode::disable) return disable();
  } catch (const std::exception&) {
    error_ = std::string(l10n_.verificationFailed());
    return Outcome::stay;
  }
  step_ = Step::newPin;
  error_.reset();
  return Outcome::advanced;
}

PinSetupForm::Outcome PinSetupForm::checkNewPin() {
  if (newPin_.empty()) {
    error_ = std::string(l10n_.pinRequired());
    return Outcome::stay;
  }
  // Exactly 4 or 6 characters pass; 5 is refused just like 3 or 7.
  if (newPin_.size() != 4 && newPin_.size() != 6) {
    error_ = std::string(l10n_.pinMustBeDigits());
    return Outcome::stay;
  }
  step_ = Step::confirm;
  error_.reset();
  return Outcome::advanced;
}

PinSetupForm::Outcome PinSetupForm::save() {
  if (confirmation_.empty()) {
    error_ = std::string(l10n_.reEnterPin());
    return Outcome::stay;
  }
  if (confirmation_ != newPin_) {
    error_ = std::string(l10n_.pinsDoNotMatch());
    return Outcome::stay;
  }
  busy_ = true;
  error_.reset();
  // Kept in a local until setPin has succeeded, so a failed save leaves recoveryCode_ as it was
  // and the next try draws another code. The controller gets only the hash.
  const std::string code = recoveryCodes_.generateRecoveryCode();
  bool stored = false;
  try {
    stored = controller_.setPin(newPin_, static_cast<int64_t>(newPin_.size()), recoveryCodes_.hashRecoveryCode(code));
  } catch (const std::exception&) {
    // A storage failure is a failed save too: the owner must not leave believing the PIN is set.
    stored = false;
  }
  if (!stored) {
    busy_ = false;
    error_ = "Failed to save PIN";
    return Outcome::stay;
  }
  // busy_ stays set from here on, so pressing Enter while the code is shown cannot store again and
  // replace it; finish() lifts this.
  recoveryCode_ = code;
  return Outcome::saved;
}

PinSetupForm::Outcome PinSetupForm::disable() {
  busy_ = true;
  error_.reset();
  bool off = false;
  try {
    off = controller_.disablePin();
  } catch (...) {
    // Without this reset the form would ignore every later submit after an exception.
    busy_ = false;
    throw;  // worded by the current-PIN check
  }
  if (!off) {
    busy_ = false;
    error_ = std::string(l10n_.failedToDisablePin());
    return Outcome::stay;
  }
  return Outcome::disabled;
}

}  // namespace quellix
