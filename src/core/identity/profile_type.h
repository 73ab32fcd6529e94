#pragma once

#include <optional>
#include <string_view>

namespace quellix {

// Who a profile of the switcher is: the account's owner or one of the team.
enum class ProfileType { owner, teamMember };

// "owner" or "teamMember": the text kept as the last chosen profile's type.
constexpr std::string_view profileTypeName(ProfileType type) {
  return type == ProfileType::owner ? "owner" : "teamMember";
}
constexpr std::optional<ProfileType> profileTypeFromName(std::string_view name) {
  if (name == "owner") return ProfileType::owner;
  if (name == "teamMember") return ProfileType::teamMember;
  return std::nullopt;
}

}  // namespace quellix
