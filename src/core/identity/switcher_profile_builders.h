#pragma once

#include <optional>

#include "core/backend/auth_user.h"
#include "core/identity/switcher_profile.h"
#include "core/model/team_member.h"
#include "core/model/user_profile.h"

namespace quellix {

// The owner's entry; its picture comes from the account's sign-in provider while one is signed in.
SwitcherProfile ownerSwitcherProfile(const UserProfile& profile, const std::optional<AuthUser>& account);
SwitcherProfile teamMemberSwitcherProfile(const TeamMember& member);

}  // namespace quellix
