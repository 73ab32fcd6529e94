#include "core/identity/switcher_profile_builders.h"

namespace quellix {

SwitcherProfile ownerSwitcherProfile(const UserProfile& profile, const std::optional<AuthUser>& account) {
  SwitcherProfile entry;
  entry.id = profile.userId;
  entry.name = profile.name;
  entry.avatarPath = profile.avatarPath;
  if (account) {
    entry.avatarUrl = account->metadataText("avatar_url");
    if (!entry.avatarUrl) entry.avatarUrl = account->metadataText("picture");
  }
  entry.type = ProfileType::owner;
  entry.isPinEnabled = profile.isPinEnabled;
  entry.pinLength = profile.pinLength;
  return entry;
}

SwitcherProfile teamMemberSwitcherProfile(const TeamMember& member) {
  SwitcherProfile entry;
  entry.id = member.teamMemberId;
  entry.name = member.name;
  entry.avatarPath = member.avatarPath;
  entry.type = ProfileType::teamMember;
  entry.role = member.role;
  entry.lastLogin = member.lastLoginAt;
  entry.isPinEnabled = true;
  entry.pinLength = member.pinLength;
  return entry;
}

}  // namespace quellix
