/*
 * Signs a team member in by PIN. The length check, the lookup, the guarded check and the login
 * record run in that order, and a failure at one stops the rest and sets error_.
 */
#include "core/screens/security/team_pin_form.h"

#include <exception>

#include "core/identity/team_member_service.h"
#include "core/screens/security/guarded_pin_check.h"
#include "core/screens/security/pin_dialog_texts.h"

namespace quellix {

int TeamPinForm::maxDigits() const { return pinDigitsOfStoredLength(profile_.pinLength); }

std::string TeamPinForm::hint() const { return pinHintOfStoredLength(profile_.pinLength); }

std::optional<TeamMember> TeamPinForm::submit(const std::string& pin) {
  if (std::optional<std::string> shape = shortPinError(pin)) {
    error_ = std::move(shape);
    return std::nullopt;
  }
  error_.reset();
  try {
    // The profile carries the UUID, while the guard and the login record work on the member's
    // numeric id, so the record is fetched first.
    std::optional<TeamMember> member = team_.getTeamMemberByUuid(profile_.id);
    if (!member) {
      error_ = "Team member not found";
      return std::nullopt;
    }
    if (GuardedPinCheck check = checkTeamPinGuarded(team_, l10n_, member->id, pin); !check.accepted) {
      error_ = std::move(check.error);
      return std::nullopt;
    }
    team_.updateLastLogin(member->id);
    // Read again to return the record as it stands after updateLastLogin; the earlier copy serves
    // if it is no longer found.
    return team_.getTeamMemberById(member->id).value_or(*member);
  } catch (const std::exception& e) {
    error_ = std::string("Authentication failed: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace quellix
