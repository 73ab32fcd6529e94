#pragma once

#include <optional>
#include <string>

#include "core/model/enums.h"

namespace quellix {

// What the add-member dialog gives to TeamMemberService::createTeamMember.
struct NewTeamMember {
  std::optional<std::string> avatarPath;
  std::string name;
  std::string organizationId;
  std::string pin;
  TeamMemberRole role = TeamMemberRole::member;
};

}  // namespace quellix
