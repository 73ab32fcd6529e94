/*
 * Builds the switcher's entries from the signed-in account, the stored profiles and the team
 * members. getAllProfiles joins the results of the other two getters, and no result is kept, so
 * each call asks the services again.
 */
#include "core/identity/profile_service.h"

#include <utility>

#include "core/identity/switcher_profile_builders.h"
#include "core/identity/team_member_service.h"
#include "core/identity/user_profile_store.h"
#include "core/platform/auth_service.h"

namespace quellix {

ProfileService::ProfileService(std::shared_ptr<const AuthService> auth,
                               std::shared_ptr<const TeamMemberService> teamMembers,
                               std::shared_ptr<const UserProfileStore> profiles)
    : auth_(std::move(auth)), teamMembers_(std::move(teamMembers)), profiles_(std::move(profiles)) {}

std::optional<SwitcherProfile> ProfileService::getOwnerProfile() const {
  // `auth_` may be null and then counts as nobody signed in; the other two services are used
  // unchecked and must be set.
  const std::optional<AuthUser> account = auth_ ? auth_->currentUser() : std::nullopt;
  std::optional<UserProfile> profile;
  if (account) profile = profiles_->getUserProfile(account->id);
  // Also reached when the signed-in account has no stored profile; the first profile is then still
  // combined with that account.
  if (!profile) profile = profiles_->getFirstUserProfile();
  if (!profile) return std::nullopt;
  return ownerSwitcherProfile(*profile, account);
}

std::vector<SwitcherProfile> ProfileService::getTeamMemberProfiles(const std::string& organizationId) const {
  std::vector<SwitcherProfile> entries;
  for (const TeamMember& member : teamMembers_->getTeamMembers(organizationId)) {
    entries.push_back(teamMemberSwitcherProfile(member));
  }
  return entries;
}

std::vector<SwitcherProfile> ProfileService::getAllProfiles(const std::string& organizationId) const {
  std::vector<SwitcherProfile> entries;
  // Without an owner the list simply starts with the team.
  if (auto owner = getOwnerProfile()) entries.push_back(std::move(*owner));
  for (SwitcherProfile& entry : getTeamMemberProfiles(organizationId)) entries.push_back(std::move(entry));
  return entries;
}

}  // namespace quellix
