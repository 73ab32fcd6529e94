/*
 * Finds out whose PIN can confirm a deletion, and returns either that owner or a refusal text,
 * never both. The checks build on each other: the account's id finds the profile, and the profile
 * says whether a PIN is set. The first one that fails decides the refusal.
 */
#include "core/screens/team/team_delete_gate.h"

#include "core/identity/user_profile_store.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/auth_service.h"

namespace quellix {

TeamDeleteGate teamDeleteGate(const AuthService& auth, const UserProfileStore& profiles, const AppLocalizations& l10n) {
  const std::optional<AuthUser> account = auth.currentUser();
  if (!account) return {std::nullopt, std::string(l10n.authenticationError())};
  const std::optional<UserProfile> profile = profiles.getUserProfile(account->id);
  if (!profile) return {std::nullopt, std::string(l10n.profileNotFound())};
  if (!profile->isPinEnabled) return {std::nullopt, std::string(l10n.pleaseSetupPin())};
  SwitcherProfile owner;
  owner.id = account->id;
  owner.name = profile->name;
  owner.avatarPath = profile->avatarPath;
  owner.type = ProfileType::owner;
  owner.isPinEnabled = true;
  owner.pinLength = profile->pinLength;
  return {std::move(owner), {}};
}

}  // namespace quellix
