#pragma once

#include <optional>
#include <string>

#include "core/identity/switcher_profile.h"
#include "core/model/team_member.h"

namespace quellix {

class AppLocalizations;
class TeamMemberService;

// The rules of a team member's PIN prompt: the member is looked up by its UUID, the PIN checked
// by the team service (which refuses inactive members) under the member's attempt guard, and an
// accepted login is recorded.
class TeamPinForm {
 public:
  TeamPinForm(SwitcherProfile profile, TeamMemberService& team, const AppLocalizations& l10n)
      : profile_(std::move(profile)), team_(team), l10n_(l10n) {}

  int maxDigits() const;
  std::string hint() const;

  // The member whose PIN was accepted (its last login already recorded), or none with the error set.
  std::optional<TeamMember> submit(const std::string& pin);

  const SwitcherProfile& profile() const { return profile_; }
  const std::optional<std::string>& error() const { return error_; }

 private:
  SwitcherProfile profile_;
  TeamMemberService& team_;
  const AppLocalizations& l10n_;
  std::optional<std::string> error_;
};

}  // namespace quellix
