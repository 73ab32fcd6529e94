#pragma once

#include <optional>
#include <string>

#include "core/backend/auth_user.h"
#include "core/model/team_member.h"
#include "core/model/user_profile.h"

namespace quellix {

// Who the top bar's profile button stands for: the active team member, else the signed-in owner.
struct ProfileIdentity {
  bool teamMemberMode = false;
  bool signedIn = false;  // an owner's account is signed in (false in team-member mode)
  std::string displayName;
  std::string subtitle;  // the pop-up's second line
  std::optional<std::string> avatarName;
  std::optional<std::string> photoUrl;  // only an owner's; a member shows none
};

// `profile` is the stored profile once it has loaded.
ProfileIdentity profileIdentity(const std::optional<TeamMember>& member, const std::optional<AuthUser>& account,
                                const std::optional<UserProfile>& profile);

}  // namespace quellix
