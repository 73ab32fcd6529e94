#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/identity/permission_providers.h"
#include "core/identity/profile_service.h"
#include "core/identity/switcher_profile_builders.h"
#include "core/model/team_member.h"
#include "core/model/user_profile.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/local_user_profile_store.h"
#include "core/storage/storage_providers.h"
#include "core/storage/team_member_service_provider.h"

namespace quellix {

// The signed-in account's profile record; none while nobody is signed in. Recomputed after each
// database open and each change of the account.
inline const auto userProfileProvider = AsyncProvider<std::optional<UserProfile>>(
    "userProfileProvider", [](AsyncRef<std::optional<UserProfile>>& ref) -> AsyncValue<std::optional<UserProfile>> {
      const std::optional<AuthUser> account = ref.watch(authServiceProvider)->currentUser();
      if (!account) return std::optional<UserProfile>();
      return ref.watch(localStorageServiceProvider)->getUserProfile(account->id);
    });

// The current organisation's active team, sorted by name: empty without an organisation, and
// again after every change of the organisation's members.
inline const auto teamMemberListProvider = AsyncProvider<std::vector<TeamMember>>(
    "teamMemberListProvider", [](AsyncRef<std::vector<TeamMember>>& ref) -> AsyncValue<std::vector<TeamMember>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      if (!orgId) return std::vector<TeamMember>{};
      const std::shared_ptr<TeamMemberService> service = ref.watch(teamMemberServiceProvider);
      ref.invalidateOn([service, orgId = *orgId](std::function<void()> onChange) {
        // The service tells the list at once while registering; only later lists are changes.
        return service->watchTeamMembers(orgId, [onChange, registering = true](std::vector<TeamMember>) mutable {
          if (registering) {
            registering = false;
            return;
          }
          onChange();
        });
      });
      return service->getTeamMembers(*orgId);
    });

inline const auto hasTeamMembersProvider =
    AsyncProvider<bool>("hasTeamMembersProvider", [](AsyncRef<bool>& ref) -> AsyncValue<bool> {
      const AsyncValue<std::vector<TeamMember>>& team = ref.watch(teamMemberListProvider);
      if (const auto* members = team.valueOrNull()) return !members->empty();
      if (team.hasError()) return AsyncValue<bool>::error(team.error());
      return AsyncValue<bool>::loading();
    });

inline const auto profileServiceProvider =
    Provider<std::shared_ptr<ProfileService>>("profileServiceProvider", [](Ref& ref) {
      const std::shared_ptr<AuthService> auth = ref.watch(authServiceProvider);
      const std::shared_ptr<TeamMemberService> team = ref.watch(teamMemberServiceProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      return std::make_shared<ProfileService>(auth, team, std::make_shared<LocalUserProfileStore>(storage));
    });

// The switcher's entries for an organisation: the owner, then its team; again when the team changes.
inline const auto availableProfilesProvider = AsyncProviderFamily<std::vector<SwitcherProfile>, std::string>(
    "availableProfilesProvider",
    [](AsyncRef<std::vector<SwitcherProfile>>& ref, const std::string& orgId) -> AsyncValue<std::vector<SwitcherProfile>> {
      ref.watch(teamMemberListProvider);
      return ref.watch(profileServiceProvider)->getAllProfiles(orgId);
    });

// The profile in use: the active team member's entry, else the owner's.
inline const auto currentProfileProvider = AsyncProvider<std::optional<SwitcherProfile>>(
    "currentProfileProvider",
    [](AsyncRef<std::optional<SwitcherProfile>>& ref) -> AsyncValue<std::optional<SwitcherProfile>> {
      const std::optional<TeamMember> member = ref.watch(currentTeamMemberProvider);
      if (member) return std::optional<SwitcherProfile>(teamMemberSwitcherProfile(*member));
      return ref.watch(profileServiceProvider)->getOwnerProfile();
    });

}  // namespace quellix
