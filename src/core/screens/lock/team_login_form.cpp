/*
 * Signs a team member in with a personal PIN. The static functions filter the offered members and
 * check the fields, while signIn() runs the guarded PIN check, records the login, and then
 * switches the profile and unlocks through the caller's effects. Refusals and exceptions both come
 * back as an error toast.
 */
#include "core/screens/lock/team_login_form.h"

#include <algorithm>
#include <exception>

#include "core/identity/team_member_service.h"
#include "core/screens/security/guarded_pin_check.h"

namespace quellix {

std::vector<TeamMember> TeamLoginForm::choices(std::vector<TeamMember> members) {
  std::erase_if(members, [](const TeamMember& member) { return !member.isActive; });
  return members;
}

// Empty text passes, so the field can be cleared; pinError() is what rejects an empty or short
// PIN.
bool TeamLoginForm::acceptsPinInput(const std::string& text) {
  return text.size() <= kMaxPinDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> TeamLoginForm::memberError(const std::optional<TeamMember>& member) {
  if (!member) return std::string("Please select a team member");
  return std::nullopt;
}

std::optional<std::string> TeamLoginForm::pinError(const std::string& pin) {
  if (pin.empty()) return std::string("Please enter your PIN");
  if (pin.size() < TeamMemberService::kMinPinLength) return std::string("PIN must be at least 4 digits");
  return std::nullopt;
}

TeamLoginForm::Outcome TeamLoginForm::signIn(TeamMemberService& team, const AppLocalizations& l10n,
                                             const Effects& effects) {
  if (loading_) return {};
  if (!chosen) return {memberError(chosen), std::nullopt};
  loading_ = true;
  Outcome outcome;
  try {
    // The PIN is checked before the active flag, so the deactivation message appears only to
    // someone who typed the right PIN.
    if (GuardedPinCheck check = checkTeamPinGuarded(team, l10n, chosen->id, pin); !check.accepted) {
      outcome.errorToast = std::move(check.error);
    } else if (!chosen->isActive) {
      outcome.errorToast = "This account has been deactivated";
    } else {
      team.updateLastLogin(chosen->id);
      // Read again after updateLastLogin() so that the active profile comes from the stored
      // record; the chosen copy stands in when the lookup finds none.
      effects.makeActive(team.getTeamMemberById(chosen->id).value_or(*chosen));
      effects.unlock();
      outcome.go = "/dashboard";
    }
  } catch (const std::exception& error) {
    outcome.errorToast = std::string("Login failed: ") + error.what();
  }
  loading_ = false;
  return outcome;
}

}  // namespace quellix
