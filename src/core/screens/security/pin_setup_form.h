#pragma once

#include <optional>
#include <string>

#include "core/screens/security/pin_dialog_mode.h"

namespace quellix {

class AppLocalizations;
class RecoveryCodeService;
class SecurityController;

// The step machine of the owner's PIN dialog: current PIN (step 0), new PIN (1), confirmation (2).
// Set-up starts at the new PIN, change at the current PIN, disable asks the current PIN only.
// Every save draws a new recovery code whose hash travels inside the same setPin call, so a
// failed save leaves the old PIN and the old code in force.
class PinSetupForm {
 public:
  enum class Step { current = 0, newPin = 1, confirm = 2 };
  // What one submit led to.
  enum class Outcome {
    stay,       // an error, or nothing to do
    advanced,   // the next step: focus its field
    saved,      // the PIN is stored: show recoveryCode(), then finish()
    disabled,   // the PIN is off: finish()
  };

  PinSetupForm(PinDialogMode mode, SecurityController& controller, const RecoveryCodeService& recoveryCodes,
               const AppLocalizations& l10n);

  PinDialogMode mode() const { return mode_; }
  Step step() const { return step_; }
  bool busy() const { return busy_; }
  const std::optional<std::string>& error() const { return error_; }
  // The code drawn by the last successful save, to be shown once.
  const std::string& recoveryCode() const { return recoveryCode_; }

  std::string& currentPin() { return currentPin_; }
  std::string& newPin() { return newPin_; }
  std::string& confirmation() { return confirmation_; }

  std::string badgeText() const;
  std::string stepTitle() const;
  std::string primaryLabel() const;
  bool showsBackArrow() const;
  // The digits note under the field, not shown when switching the PIN off.
  bool showsDigitsNote() const { return mode_ != PinDialogMode::disable; }
  bool primaryIsSave() const { return mode_ != PinDialogMode::disable && step_ == Step::confirm; }

  // The primary button or Enter. Ignored while busy, so one save draws exactly one code.
  Outcome submit();
  // The back arrow: one step down; leaving the confirmation empties it.
  void back();
  // After the recovery code was shown (or the PIN disabled): the dialog closes.
  void finish() { busy_ = false; }

 private:
  Outcome checkCurrentPin();
  Outcome checkNewPin();
  Outcome save();
  Outcome disable();

  PinDialogMode mode_;
  SecurityController& controller_;
  const RecoveryCodeService& recoveryCodes_;
  const AppLocalizations& l10n_;
  Step step_;
  bool busy_ = false;
  std::optional<std::string> error_;
  std::string currentPin_;
  std::string newPin_;
  std::string confirmation_;
  std::string recoveryCode_;
};

}  // namespace quellix
