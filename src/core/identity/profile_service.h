#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/identity/switcher_profile.h"

namespace quellix {

class AuthService;
class TeamMemberService;
class UserProfileStore;

// The profiles the switcher offers: the owner first, then the organisation's active team.
class ProfileService {
 public:
  ProfileService(std::shared_ptr<const AuthService> auth, std::shared_ptr<const TeamMemberService> teamMembers,
                 std::shared_ptr<const UserProfileStore> profiles);

  // The signed-in account's profile, else the database's first; none without any profile.
  std::optional<SwitcherProfile> getOwnerProfile() const;
  std::vector<SwitcherProfile> getTeamMemberProfiles(const std::string& organizationId) const;
  std::vector<SwitcherProfile> getAllProfiles(const std::string& organizationId) const;

 private:
  std::shared_ptr<const AuthService> auth_;
  std::shared_ptr<const TeamMemberService> teamMembers_;
  std::shared_ptr<const UserProfileStore> profiles_;
};

}  // namespace quellix
