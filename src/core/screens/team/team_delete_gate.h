#pragma once

#include <optional>
#include <string>

#include "core/identity/switcher_profile.h"

namespace quellix {

class AppLocalizations;
class AuthService;
class UserProfileStore;

// Who must confirm a member's deletion with a PIN: the signed-in owner's switcher entry, or the
// reason there is none to ask ("Authentication error", "Profile not found", "Please set up a PIN
// to perform this action.").
struct TeamDeleteGate {
  std::optional<SwitcherProfile> owner;
  std::string refusal;
};

TeamDeleteGate teamDeleteGate(const AuthService& auth, const UserProfileStore& profiles, const AppLocalizations& l10n);

}  // namespace quellix
