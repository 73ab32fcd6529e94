#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/identity/profile_type.h"
#include "core/model/enums.h"
#include "core/util/date_time.h"

namespace quellix {

// One entry of the profile switcher: the owner (by account id) or a team member (by its UUID).
// Built from the records on demand, never stored.
struct SwitcherProfile {
  std::string id;
  std::string name;
  std::optional<std::string> avatarPath;
  // The account's picture from its sign-in provider; owner entries only.
  std::optional<std::string> avatarUrl;
  ProfileType type = ProfileType::owner;
  std::optional<TeamMemberRole> role;
  std::optional<DateTime> lastLogin;
  bool isPinEnabled = false;
  std::optional<int64_t> pinLength;

  bool operator==(const SwitcherProfile&) const = default;
};

}  // namespace quellix
