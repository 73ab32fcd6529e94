#include "core/navigation/app_router_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/backend/backend_client.h"
#include "core/backend/http_transport.h"
#include "core/backend/memory_auth_storage.h"
#include "core/backend/transport_error.h"
#include "core/identity/new_team_member.h"
#include "core/identity/permission_providers.h"
#include "core/platform/fake_auth_service.h"
#include "core/platform/memory_secure_store.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/team_member_service_provider.h"
#include "support/offline_backend.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

using testing::OfflineTransport;

AuthUser account(const std::string& id) { return testing::ownerAccount(id); }

Session sessionFor(const std::string& userId) {
  Session session;
  session.accessToken = "a";
  session.refreshToken = "r";
  session.expiresAt = 4102444800;
  session.user = account(userId);
  return session;
}

// The router in a container wired as start-up wires it, over the database of "user-1" with no
// backend session yet; the lock controller has made its first check.
class AppRouterProviderTest : public ::testing::Test {
 protected:
  explicit AppRouterProviderTest(bool withOrganization = true) : fixture_(withOrganization) {}

  void SetUp() override {
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        overrideWithValue(localStorageServiceProvider, fixture_.servicePtr()),
        authServiceProvider.overrideWithValue(auth_),
        secureStoreProvider.overrideWithValue(std::shared_ptr<SecureStore>(secrets_)),
        overrideWithValue(supabaseClientProvider, client_),
        rootNavigatorFromAppRouter(),
        schedulerProvider.overrideWithValue(
            std::shared_ptr<Scheduler>(std::shared_ptr<Scheduler>(), &fixture_.scheduler())),
    });
    container_->read(securityControllerProvider);
    settle();
  }

  AppRouter& router() { return *container_->read(appRouterProvider); }
  SecurityController& security() { return *container_->read(securityControllerProvider); }
  void settle() {
    // Sign-in events hop to the UI thread before the router hears of them, and the router
    // judges again on the turn after that.
    for (int i = 0; i < 4; ++i) fixture_.scheduler().runPending();
  }
  void setTeamMember(std::optional<TeamMember> member) {
    container_->notifier(currentTeamMemberProvider).setState(std::move(member));
  }

  testing::StorageFixture fixture_;
  std::shared_ptr<FakeAuthService> auth_ = std::make_shared<FakeAuthService>(account("user-1"));
  std::shared_ptr<MemorySecureStore> secrets_ = std::make_shared<MemorySecureStore>();
  std::shared_ptr<BackendClient> client_ =
      std::make_shared<BackendClient>(BackendConfig{"http://backend.test", "anon"},
                                      std::make_shared<OfflineTransport>(), std::make_shared<MemoryAuthStorage>());
  std::unique_ptr<ProviderContainer> container_;
};

class AppRouterWithoutOrganizationTest : public AppRouterProviderTest {
 protected:
  AppRouterWithoutOrganizationTest() : AppRouterProviderTest(false) {}
};

TEST_F(AppRouterWithoutOrganizationTest, FirstStartGoesToSignInAndASignInLeadsToTheDashboard) {
  router().start();
  EXPECT_EQ(router().currentLocation(), "/sign-in");
  router().go("/sign-up");
  EXPECT_EQ(router().currentLocation(), "/sign-up");

  client_->auth().setSession(sessionFor("user-1"));
  settle();
  EXPECT_EQ(router().currentLocation(), "/dashboard");
}

TEST_F(AppRouterProviderTest, TheRouterIsBuiltOnceAndOutlivesDatabaseOpens) {
  const std::shared_ptr<AppRouter> first = container_->read(appRouterProvider);
  fixture_.service().init(std::string("user-2"));
  fixture_.service().init(std::string("user-1"));
  EXPECT_EQ(container_->read(appRouterProvider), first);

  // Background flows navigate through the same router, once it is shown.
  const std::shared_ptr<RootNavigator> navigator = container_->read(rootNavigatorProvider);
  EXPECT_EQ(navigator.get(), first.get());
  EXPECT_FALSE(navigator->isMounted());
  first->start();
  navigator->go("/reset-pin?token=magiclink");
  EXPECT_TRUE(navigator->isMounted());
  EXPECT_EQ(first->currentLocation(), "/reset-pin?token=magiclink");
}

TEST_F(AppRouterProviderTest, LockingMovesAnyFrameRouteToTheSwitcherWithoutAScreenNavigating) {
  client_->auth().setSession(sessionFor("user-1"));
  settle();
  router().start();
  router().go("/settings");
  ASSERT_EQ(router().currentLocation(), "/settings");

  ASSERT_TRUE(security().setPin("2468", 4, "rc-hash"));
  security().lockApp();
  settle();
  EXPECT_EQ(router().currentLocation(), "/profile-switcher");

  // A new controller after a database open starts locked: the router hears of it too.
  ASSERT_TRUE(security().validatePin("2468"));
  router().go("/pos");
  settle();
  ASSERT_EQ(router().currentLocation(), "/pos");
  fixture_.service().init(std::string("user-2"));
  fixture_.service().init(std::string("user-1"));
  container_->read(securityControllerProvider);
  fixture_.scheduler().runPending();
  EXPECT_EQ(router().currentLocation(), "/profile-switcher");
}

TEST_F(AppRouterProviderTest, TheTeamAndTheActiveMemberAreReadWhenTheRedirectRuns) {
  router().start();
  EXPECT_EQ(router().currentLocation(), "/dashboard");  // set-up complete, no team, unlocked
  router().go("/profile-switcher");
  EXPECT_EQ(router().currentLocation(), "/dashboard");

  auto team = container_->read(teamMemberServiceProvider);
  const TeamMember sita =
      team->createTeamMember(NewTeamMember{std::nullopt, "Sita", fixture_.orgId(), "1234", TeamMemberRole::member});
  router().go("/dashboard");
  EXPECT_EQ(router().currentLocation(), "/profile-switcher");
  router().go("/sign-in");
  EXPECT_EQ(router().currentLocation(), "/sign-in");

  // The member signs in on the switcher: the redirect runs again and lets them in.
  router().go("/profile-switcher");
  router().go("/settings/financial");
  EXPECT_EQ(router().currentLocation(), "/profile-switcher");
  setTeamMember(sita);
  settle();
  EXPECT_EQ(router().currentLocation(), "/profile-switcher");  // the switcher itself navigates on
  router().go("/settings/financial");
  EXPECT_EQ(router().currentLocation(), "/settings");  // a member is no owner or admin

  // A member counts as signed in; the role follows a switch at the next refresh.
  router().go("/sign-in");
  EXPECT_EQ(router().currentLocation(), "/dashboard");
  router().go("/settings/general");
  TeamMember admin = sita;
  admin.role = TeamMemberRole::admin;
  setTeamMember(admin);
  router().go("/settings/financial");
  EXPECT_EQ(router().currentLocation(), "/settings/financial");
  setTeamMember(sita);
  settle();
  EXPECT_EQ(router().currentLocation(), "/settings");

  // Inactive members do not count as a team.
  setTeamMember(std::nullopt);
  team->deleteTeamMember(sita.id);
  router().go("/dashboard");
  EXPECT_EQ(router().currentLocation(), "/dashboard");
}

TEST_F(AppRouterProviderTest, ResetOrganizationNeedsTheOwnersPinToBeKnownOn) {
  client_->auth().setSession(sessionFor("user-1"));
  settle();
  router().start();
  router().go("/settings/data-management/reset-organization");
  EXPECT_EQ(router().currentLocation(), "/settings/data-management");

  ASSERT_TRUE(security().setPin("2468", 4, "rc-hash"));
  container_->invalidate(isPinEnabledProvider);
  router().go("/settings/data-management/reset-organization");
  EXPECT_EQ(router().currentLocation(), "/settings/data-management/reset-organization");
}

}  // namespace
}  // namespace quellix
