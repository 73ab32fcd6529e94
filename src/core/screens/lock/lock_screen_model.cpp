#include "core/screens/lock/lock_screen_model.h"

#include <exception>
#include <utility>

#include "core/identity/pin_lockout_text.h"
#include "core/identity/security_controller.h"
#include "core/l10n/app_localizations.h"

namespace quellix {

LockScreenModel::LockScreenModel(SecurityAccess security, const AppLocalizations& l10n)
    : security_(std::move(security)), l10n_(l10n) {}

std::string LockScreenModel::failureText(const std::exception& error) const {
  return std::string(l10n_.verificationFailed()) + ": " + error.what();
}

void LockScreenModel::loadAttemptsHint() {
  try {
    const auto security = security_();
    if (security->pinEntryLockoutRemaining()) {
      attemptsHint_.reset();
      return;
    }
    const std::optional<int> left = security->pinAttemptsRemainingBeforeLockout();
    if (!left || *left >= SecurityController::kMaxPinAttempts) {
      attemptsHint_.reset();
    } else {
      attemptsHint_ = l10n_.pinAttemptsRemainingBeforeLockout(*left);
    }
  } catch (const std::exception& error) {
    attemptsHint_.reset();
    if (!error_) error_ = failureText(error);
  }
}

void LockScreenModel::typed(const std::string& text) {
  pin = text;
  try {
    security_()->preparePinCheck(pin);
  } catch (const std::exception&) {
    // Only a head start: Unlock checks and reports on its own.
  }
}

void LockScreenModel::unlock() {
  if (pin.empty() || loading_) return;
  loading_ = true;
  error_.reset();
  try {
    const auto security = security_();
    if (const auto left = security->pinEntryLockoutRemaining()) {
      error_ = l10n_.pinLockoutTryAgain(formatPinLockoutTimeLeft(*left));
    } else if (!security->validatePin(pin)) {
      if (security->pinEntryLockoutRemaining()) {
        error_ = std::string(l10n_.pinTemporarilyLockedShort());
      } else if (const std::optional<int> left = security->pinAttemptsRemainingBeforeLockout(); left && *left >= 1) {
        error_ = std::string(l10n_.invalidPin()) + "\n" + l10n_.pinAttemptsRemainingBeforeLockout(*left);
      } else {
        error_ = std::string(l10n_.invalidPin());
      }
    }
  } catch (const std::exception& error) {
    error_ = failureText(error);
  }
  loading_ = false;
  loadAttemptsHint();
}

}  // namespace quellix
