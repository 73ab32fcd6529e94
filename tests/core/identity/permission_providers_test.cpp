/*
 * Checks how roles and permissions follow from currentTeamMemberProvider: without an active member
 * the user is the owner, otherwise the member's own role decides. One test reads the providers for
 * each role in turn, and the other listens to a single provider while the active member changes.
 */
#include "core/identity/permission_providers.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/state/state.h"

namespace quellix {
namespace {

TEST(PermissionProviders, RoleDecidesEveryPermission) {
  // An admin shares the owner's access except for managing the team. Being an active member does
  // not by itself make a team member session: only the plain member role does.
  const struct {
    std::optional<TeamMemberRole> activeMember;
    TeamMemberRole role;
    bool ownerOrAdmin;
    bool manageTeam;
    bool teamMemberSession;
  } cases[] = {
      {std::nullopt, TeamMemberRole::owner, true, true, false},
      {TeamMemberRole::owner, TeamMemberRole::owner, true, true, false},
      {TeamMemberRole::admin, TeamMemberRole::admin, true, false, false},
      {TeamMemberRole::member, TeamMemberRole::member, false, false, true},
  };
  // These six follow one rule, true for owner and admin and false for member, so they share the
  // ownerOrAdmin column.
  const Provider<bool>* ownerOrAdmin[] = {&canAccessAccountsProvider,        &canAccessReportsProvider,
                                          &canAccessAnalyticsProvider,       &canMakePaymentsProvider,
                                          &canAccessProfileSettingsProvider, &canAccessDataSecurityProvider};
  for (const auto& c : cases) {
    // A new container per case means the first row really sees the initial state, with no member
    // set.
    ProviderContainer container;
    if (c.activeMember) {
      TeamMember member;
      member.name = "Sita";
      member.role = *c.activeMember;
      container.notifier(currentTeamMemberProvider).setState(member);
    }
    const int role = static_cast<int>(c.role);
    EXPECT_EQ(container.read(currentUserRoleProvider), c.role) << role;
    for (const Provider<bool>* provider : ownerOrAdmin) {
      EXPECT_EQ(container.read(*provider), c.ownerOrAdmin) << provider->name() << " " << role;
    }
    EXPECT_EQ(container.read(canManageTeamProvider), c.manageTeam) << role;
    EXPECT_EQ(container.read(isTeamMemberSessionProvider), c.teamMemberSession) << role;
  }
}

TEST(PermissionProviders, ChangingTheActiveMemberRecomputesListenedPermissions) {
  ProviderContainer container;
  std::vector<bool> seen;
  Subscription subscription = container.listen(canAccessReportsProvider, [&](const bool& value) { seen.push_back(value); });
  TeamMember member;
  member.role = TeamMemberRole::member;
  container.notifier(currentTeamMemberProvider).setState(member);
  container.notifier(currentTeamMemberProvider).setState(std::nullopt);
  // The starting value, true for the owner, is not reported to the listener; the list begins with
  // the change to a plain member.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace quellix
