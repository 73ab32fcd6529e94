#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quellix {

class AppLocalizations;
class SecurityController;
class TeamMemberService;

// What a PIN dialog shows after asking the lock controller about one typed owner PIN.
struct GuardedPinCheck {
  bool accepted = false;
  // False when a running lock-out answered without the PIN being checked.
  bool checked = false;
  // Set when refused: the running lock-out, the lock-out this failure started, or the wrong PIN
  // with the attempts left.
  std::string error;
};

// Checks an owner PIN the way every owner PIN dialog does: a running lock-out answers without
// checking (so no failure is counted), a refusal is worded from the guard's state afterwards.
// Without `userId` the controller's own profile is checked (verifyCurrentPin, which unlocks);
// with one, that account's PIN (validatePin). Errors of the controller reach the caller.
GuardedPinCheck checkOwnerPinGuarded(SecurityController& controller, const AppLocalizations& l10n,
                                     const std::string& pin, const std::optional<std::string>& userId);

// The same for a team member's PIN, under that member's own guard.
GuardedPinCheck checkTeamPinGuarded(TeamMemberService& team, const AppLocalizations& l10n, int64_t memberId,
                                    const std::string& pin);

// The text of a running PIN lock-out, none when PIN entry is open.
std::optional<std::string> runningPinLockoutText(const SecurityController& controller, const AppLocalizations& l10n,
                                                 const std::optional<std::string>& userId);

}  // namespace quellix
