#pragma once

#include <optional>

#include "core/model/enums.h"
#include "core/model/team_member.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"

namespace quellix {

// The team member using the program; none while the owner does. Set by the team login and the
// profile switcher, cleared by sign-out; it outlives database opens.
inline const auto currentTeamMemberProvider = StateProvider<std::optional<TeamMember>>(
    "currentTeamMemberProvider", [](Ref&) -> std::optional<TeamMember> { return std::nullopt; });

inline const auto currentUserRoleProvider = Provider<TeamMemberRole>("currentUserRoleProvider", [](Ref& ref) {
  const auto& member = ref.watch(currentTeamMemberProvider);
  return member ? member->role : TeamMemberRole::owner;
});

// Only the member role counts: an administrator on the team works as the owner's deputy.
inline const auto isTeamMemberSessionProvider = Provider<bool>(
    "isTeamMemberSessionProvider", [](Ref& ref) { return ref.watch(currentUserRoleProvider) == TeamMemberRole::member; });

namespace detail {
inline bool isOwnerOrAdmin(TeamMemberRole role) { return role == TeamMemberRole::owner || role == TeamMemberRole::admin; }
inline Provider<bool> ownerOrAdminProvider(const char* name) {
  return Provider<bool>(name, [](Ref& ref) { return isOwnerOrAdmin(ref.watch(currentUserRoleProvider)); });
}
}  // namespace detail

inline const auto canAccessAccountsProvider = detail::ownerOrAdminProvider("canAccessAccountsProvider");
inline const auto canAccessReportsProvider = detail::ownerOrAdminProvider("canAccessReportsProvider");
inline const auto canAccessAnalyticsProvider = detail::ownerOrAdminProvider("canAccessAnalyticsProvider");
inline const auto canMakePaymentsProvider = detail::ownerOrAdminProvider("canMakePaymentsProvider");
inline const auto canAccessProfileSettingsProvider = detail::ownerOrAdminProvider("canAccessProfileSettingsProvider");
inline const auto canAccessDataSecurityProvider = detail::ownerOrAdminProvider("canAccessDataSecurityProvider");
inline const auto canManageTeamProvider = Provider<bool>(
    "canManageTeamProvider", [](Ref& ref) { return ref.watch(currentUserRoleProvider) == TeamMemberRole::owner; });

}  // namespace quellix
