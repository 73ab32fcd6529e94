#include "core/screens/security/guarded_pin_check.h"

#include "core/identity/pin_lockout_text.h"
#include "core/identity/security_controller.h"
#include "core/l10n/app_localizations.h"

namespace quellix {

std::optional<std::string> runningPinLockoutText(const SecurityController& controller, const AppLocalizations& l10n,
                                                 const std::optional<std::string>& userId) {
  const std::optional<std::chrono::milliseconds> left = controller.pinEntryLockoutRemaining(userId);
  if (!left) return std::nullopt;
  return l10n.pinLockoutTryAgain(formatPinLockoutTimeLeft(*left));
}

GuardedPinCheck checkOwnerPinGuarded(SecurityController& controller, const AppLocalizations& l10n,
                                     const std::string& pin, const std::optional<std::string>& userId) {
  if (std::optional<std::string> locked = runningPinLockoutText(controller, l10n, userId)) {
    return {false, false, std::move(*locked)};
  }
  const bool accepted = userId ? controller.validatePin(pin, userId) : controller.verifyCurrentPin(pin);
  if (accepted) return {true, true, {}};
  if (controller.pinEntryLockoutRemaining(userId)) {
    return {false, true, std::string(l10n.pinTemporarilyLockedShort())};
  }
  std::string error(l10n.invalidPin());
  const std::optional<int> left = controller.pinAttemptsRemainingBeforeLockout(userId);
  if (left && *left > 0) error += "\n" + l10n.pinAttemptsRemainingBeforeLockout(*left);
  return {false, true, std::move(error)};
}

}  // namespace quellix
