/*
 * Merges member, account and stored profile into one identity by precedence. A member settles
 * everything at once; otherwise the account gives the name and photo, and the profile may override
 * the name.
 */
#include "core/screens/dashboard/profile_identity.h"

namespace quellix {

ProfileIdentity profileIdentity(const std::optional<TeamMember>& member, const std::optional<AuthUser>& account,
                                const std::optional<UserProfile>& profile) {
  ProfileIdentity identity;
  identity.displayName = "User";
  // Returns early, so an account passed along with a member leaves no trace.
  if (member) {
    identity.teamMemberMode = true;
    identity.displayName = member->name;
    identity.subtitle = "Team Member";
    identity.avatarName = member->avatarPath;
    return identity;
  }
  identity.subtitle = account && account->email ? *account->email : std::string("Unknown Email");
  if (account) {
    identity.signedIn = true;
    identity.displayName = account->email ? account->email->substr(0, account->email->find('@')) : "Owner";
    if (profile && !profile->name.empty()) identity.displayName = profile->name;
    identity.photoUrl = account->metadataText("avatar_url");
    if (!identity.photoUrl) identity.photoUrl = account->metadataText("picture");
  }
  // Applies even without an account, unlike the profile's name.
  if (profile) identity.avatarName = profile->avatarPath;
  return identity;
}

}  // namespace quellix
