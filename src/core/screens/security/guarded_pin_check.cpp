/*
 * Runs a PIN check between two readings of a lock-out guard and turns the result into a
 * GuardedPinCheck with its wording. Both public checks hand lambdas over their service to one
 * shared routine, so owner and team PINs go through the same order: lock-out, PIN, lock-out again,
 * attempts left. No state is kept here, and exceptions from the service pass through.
 */
#include "core/screens/security/guarded_pin_check.h"

#include "core/identity/pin_lockout_text.h"
#include "core/identity/security_controller.h"
#include "core/identity/team_member_service.h"
#include "core/l10n/app_localizations.h"

namespace quellix {

namespace {

using LockoutLeft = std::function<std::optional<std::chrono::milliseconds>()>;

std::optional<std::string> lockoutText(const AppLocalizations& l10n, const LockoutLeft& lockoutLeft) {
  const std::optional<std::chrono::milliseconds> left = lockoutLeft();
  if (!left) return std::nullopt;
  return l10n.pinLockoutTryAgain(formatPinLockoutTimeLeft(*left));
}

// The guard is passed in as callbacks, not values, because it has to be read at different moments:
// once before check runs and again after it failed.
GuardedPinCheck checkGuarded(const AppLocalizations& l10n, const LockoutLeft& lockoutLeft,
                             const std::function<std::optional<int>()>& attemptsLeft,
                             const std::function<bool()>& check) {
  if (std::optional<std::string> locked = lockoutText(l10n, lockoutLeft)) return {false, false, std::move(*locked)};
  if (check()) return {true, true, {}};
  // Asked a second time because the failed check may itself have started a lock-out. Here checked
  // is true, unlike in the refusal above, since the PIN was looked at.
  if (lockoutLeft()) return {false, true, std::string(l10n.pinTemporarilyLockedShort())};
  std::string error(l10n.invalidPin());
  const std::optional<int> left = attemptsLeft();
  // An absent count, or one of zero or less, leaves the plain wrong-PIN text without a second
  // line.
  if (left && *left > 0) error += "\n" + l10n.pinAttemptsRemainingBeforeLockout(*left);
  return {false, true, std::move(error)};
}

}  // namespace

std::optional<std::string> runningPinLockoutText(const SecurityController& controller, const AppLocalizations& l10n,
                                                 const std::optional<std::string>& userId) {
  return lockoutText(l10n, [&] { return controller.pinEntryLockoutRemaining(userId); });
}

GuardedPinCheck checkOwnerPinGuarded(SecurityController& controller, const AppLocalizations& l10n,
                                     const std::string& pin, const std::optional<std::string>& userId) {
  // The lambdas capture by reference, which holds because checkGuarded calls them before it
  // returns and keeps none of them.
  return checkGuarded(
      l10n, [&] { return controller.pinEntryLockoutRemaining(userId); },
      [&] { return controller.pinAttemptsRemainingBeforeLockout(userId); },
      [&] { return userId ? controller.validatePin(pin, userId) : controller.verifyCurrentPin(pin); });
}

GuardedPinCheck checkTeamPinGuarded(TeamMemberService& team, const AppLocalizations& l10n, int64_t memberId,
                                    const std::string& pin) {
  return checkGuarded(
      l10n, [&] { return team.pinEntryLockoutRemaining(memberId); },
      [&] { return team.pinAttemptsRemainingBeforeLockout(memberId); },
      [&] { return team.validatePin(memberId, pin); });
}

}  // namespace quellix
