/*
 * Exercises the lock, profile, team and sign-in providers through one ProviderContainer whose
 * storage, auth service, secure store, backend client and scheduler are supplied by the test
 * fixture. Tests read or listen to providers, then change what lies underneath: the open database,
 * the signed-in user, a stored profile, the team or the client's session. Work queued on the
 * fixture's scheduler runs when settle() is called. Checks placed before and after that call
 * therefore separate immediate effects from deferred ones.
 */
#include "core/storage/security_controller_providers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/backend/backend_client.h"
#include "core/backend/http_transport.h"
#include "core/backend/memory_auth_storage.h"
#include "core/backend/transport_error.h"
#include "core/identity/permission_providers.h"
#include "core/platform/fake_auth_service.h"
#include "core/platform/memory_secure_store.h"
#include "core/storage/auth_state_provider.h"
#include "core/storage/profile_providers.h"
#include "core/storage/team_member_service_provider.h"
#include "support/offline_backend.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

using testing::OfflineTransport;

AuthUser account(const std::string& id) { return testing::ownerAccount(id); }

// The signed-in owner "user-1" of the fixture's organisation, in a container wired as start-up wires it.
class IdentityProvidersTest : public ::testing::Test {
 protected:
  explicit IdentityProvidersTest(bool withOrganization = true) : fixture_(withOrganization) {}

  // Builds the container on the first call and returns the same one afterwards, so provider state
  // and subscriptions carry over between reads within a test.
  ProviderContainer& container() {
    if (!container_) {
      // The scheduler entry uses shared_ptr's aliasing constructor with an empty owner: the
      // pointer is usable, but dropping the last copy deletes nothing.
      container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
          overrideWithValue(localStorageServiceProvider, fixture_.servicePtr()),
          authServiceProvider.overrideWithValue(auth_),
          secureStoreProvider.overrideWithValue(std::shared_ptr<SecureStore>(secrets_)),
          overrideWithValue(supabaseClientProvider, client_),
          // Not owned: the fixture keeps the scheduler.
          schedulerProvider.overrideWithValue(std::shared_ptr<Scheduler>(std::shared_ptr<Scheduler>(), &fixture_.scheduler())),
      });
    }
    return *container_;
  }
  // Reads the provider afresh each time. A pointer kept from an earlier call goes on naming the
  // old controller after the provider has built a new one.
  std::shared_ptr<SecurityController> controller() { return container().read(securityControllerProvider); }
  // Runs the queued work on the test's own thread, through the same scheduler the container was
  // given.
  void settle() { fixture_.scheduler().runPending(); }

  testing::StorageFixture fixture_;
  std::shared_ptr<FakeAuthService> auth_ = std::make_shared<FakeAuthService>(account("user-1"));
  std::shared_ptr<MemorySecureStore> secrets_ = std::make_shared<MemorySecureStore>();
  std::shared_ptr<BackendClient> client_ = std::make_shared<BackendClient>(
      BackendConfig{"http://backend.test", "anon"}, std::make_shared<OfflineTransport>(),
      std::make_shared<MemoryAuthStorage>());
  // Declared last so that it is destroyed first, while the fixture and the scheduler it points to
  // without owning are still alive.
  std::unique_ptr<ProviderContainer> container_;
};

TEST_F(IdentityProvidersTest, ANewControllerAfterEachDatabaseOpenComesUpLockedWhenTheOwnerHasAPin) {
  auto first = controller();
  // A new controller starts locked and stays so until its first check has run, even for an owner
  // without a PIN.
  EXPECT_TRUE(first->isLocked());
  settle();
  EXPECT_FALSE(first->isLocked());  // no PIN yet

  ASSERT_TRUE(first->setPin("2468", 4, "rc-hash"));
  EXPECT_TRUE(container().read(hasRecoveryCodeProvider).value());

  // Going to user-2 and back opens user-1's data again, with the PIN set above still stored.
  fixture_.service().init(std::string("user-2"));
  fixture_.service().init(std::string("user-1"));
  auto reopened = controller();
  // Holding first keeps the old object alive, so a new controller cannot reuse its address and the
  // comparison is reliable.
  EXPECT_NE(reopened, first);
  settle();
  // Checked after settle(), because before it a controller is locked whether or not a PIN exists.
  EXPECT_TRUE(reopened->isLocked());
  EXPECT_TRUE(container().read(isPinEnabledProvider).value());
  EXPECT_TRUE(reopened->validatePin("2468"));
  EXPECT_FALSE(reopened->isLocked());
}

TEST_F(IdentityProvidersTest, LockChangesRecomputeTheRecoveryCodeFacts) {
  auto security = controller();
  settle();
  std::vector<bool> hasCode;
  // The subscription must stay in a named variable; the listener is needed until the end of the
  // test.
  Subscription subscription =
      container().listen(hasRecoveryCodeProvider, [&](const AsyncValue<bool>& value) { hasCode.push_back(value.value()); });
  security->setPin("2468", 4, "rc-hash");  // stores a code, but the state stays unlocked
  security->lockApp();
  // Exactly one true: a call on subscribing would have put false first, and setPin and lockApp
  // together give no second entry.
  EXPECT_EQ(hasCode, std::vector<bool>{true});
  // Exact equality relies on the fixture's clock standing still between setPin and this read.
  EXPECT_EQ(container().read(recoveryCodeDateProvider).value(), fixture_.clock().now());
}

TEST_F(IdentityProvidersTest, EverySignInStateEventOfTheClientChecksTheLockAgain) {
  auto security = controller();
  settle();
  security->setPin("2468", 4, "rc-hash");
  security->lockApp();

  // The PIN is switched off behind the controller's back; the next event notices.
  UserProfile profile = *fixture_.service().getUserProfile("user-1");
  profile.isPinEnabled = false;
  fixture_.service().saveUserProfile(profile);

  Session session;
  session.accessToken = "a";
  session.refreshToken = "r";
  session.expiresAt = 4102444800;
  session.user = account("user-1");
  client_->auth().setSession(session);
  EXPECT_TRUE(security->isLocked());  // checked on the UI thread, not inside the client's call
  // The queued check now finds the PIN off and unlocks without any call to validatePin.
  settle();
  EXPECT_FALSE(security->isLocked());
}

TEST_F(IdentityProvidersTest, ASessionThatEndsKeepsTheAccountsBooksLocked) {
  auto security = controller();
  settle();
  security->setPin("2468", 4, "rc-hash");
  security->lockApp();
  // The sign-in expires while the owner's books stay open: a new controller is built.
  auth_->setUser(std::nullopt);
  // Only the sign-in has changed; no init call has closed user-1's database, so the stored PIN
  // still applies.
  auto after = controller();
  EXPECT_NE(after, security);
  settle();
  EXPECT_TRUE(after->isLocked());
  EXPECT_TRUE(after->validatePin("2468"));
  EXPECT_FALSE(after->isLocked());
}

TEST_F(IdentityProvidersTest, UserProfileFollowsTheSignedInAccount) {
  auto profile = container().read(userProfileProvider).value();
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(profile->userId, "user-1");

  auth_->setUser(std::nullopt);
  // Signing out gives a value holding an empty optional, not an error, and the change is visible
  // without settle().
  EXPECT_FALSE(container().read(userProfileProvider).value().has_value());
}

TEST_F(IdentityProvidersTest, TeamListSwitcherAndCountFollowTheTeamWithoutFurtherCalls) {
  const std::string orgId = fixture_.orgId();
  std::vector<size_t> sizes;
  Subscription list = container().listen(teamMemberListProvider, [&](const AsyncValue<std::vector<TeamMember>>& value) {
    // States that carry no value are skipped, so sizes records only real lists.
    if (const auto* members = value.valueOrNull()) sizes.push_back(members->size());
  });
  // The callback is empty on purpose: the subscription keeps this provider listened to while the
  // team changes.
  Subscription profiles = container().listen(availableProfilesProvider(orgId),
                                             [](const AsyncValue<std::vector<SwitcherProfile>>&) {});
  EXPECT_FALSE(container().read(hasTeamMembersProvider).value());
  // The switcher has one entry even with no team members, so its size is members plus one: 1 here,
  // 2 with Sita, 1 after her removal.
  EXPECT_EQ(container().read(availableProfilesProvider(orgId)).value().size(), 1u);

  auto team = container().read(teamMemberServiceProvider);
  const TeamMember sita = team->createTeamMember(NewTeamMember{std::nullopt, "Sita", orgId, "1234", TeamMemberRole::member});
  // Hari belongs to another organisation and must not appear, so the switcher below holds 2
  // entries, not 3.
  team->createTeamMember(NewTeamMember{std::nullopt, "Hari", "another-org", "1234", TeamMemberRole::member});
  settle();
  EXPECT_TRUE(container().read(hasTeamMembersProvider).value());
  const auto withSita = container().read(availableProfilesProvider(orgId)).value();
  // ASSERT stops the test here on a wrong size, before index 1 is read.
  ASSERT_EQ(withSita.size(), 2u);
  EXPECT_EQ(withSita[1].name, "Sita");

  team->deleteTeamMember(sita.id);
  settle();
  EXPECT_FALSE(container().read(hasTeamMembersProvider).value());
  EXPECT_EQ(container().read(availableProfilesProvider(orgId)).value().size(), 1u);
  EXPECT_EQ(sizes.back(), 0u);
  // Only a lower bound, which leaves open how many times the list is sent while the team changes.
  EXPECT_GE(sizes.size(), 2u);
}

TEST_F(IdentityProvidersTest, CurrentProfileIsTheActiveMemberElseTheOwner) {
  EXPECT_EQ(container().read(currentProfileProvider).value()->type, ProfileType::owner);
  TeamMember member;
  member.teamMemberId = "tm-1";
  member.name = "Sita";
  member.role = TeamMemberRole::admin;
  // The active member is set directly and never saved through the team service; the current
  // profile takes its id and role from this value.
  container().notifier(currentTeamMemberProvider).setState(member);
  const auto current = container().read(currentProfileProvider).value();
  EXPECT_EQ(current->id, "tm-1");
  EXPECT_EQ(current->role, TeamMemberRole::admin);
}

TEST_F(IdentityProvidersTest, SignInStateEventsReachTheirProviderOnTheUiThreadInOrder) {
  std::vector<AuthChangeEvent> events;
  Subscription subscription = container().listen(authStateProvider, [&](const std::optional<AuthStateChange>& change) {
    if (change) events.push_back(change->event);
  });
  // Before any event has been delivered the provider holds an empty optional, which the listener
  // above also skips.
  EXPECT_FALSE(container().read(authStateProvider).has_value());
  Session session;
  session.accessToken = "a";
  session.refreshToken = "r";
  session.expiresAt = 4102444800;
  session.user = account("user-1");
  client_->auth().setSession(session);
  EXPECT_TRUE(events.empty());
  settle();
  // Both events wait for settle() and arrive in this order, so the provider ends on the signed-in
  // change, whose session is read next.
  EXPECT_EQ(events, (std::vector<AuthChangeEvent>{AuthChangeEvent::initialSession, AuthChangeEvent::signedIn}));
  EXPECT_EQ(container().read(authStateProvider)->session->user.id, "user-1");
}

// TEST_F builds its fixture with the default constructor, so a subclass is needed to pass false
// for the organisation.
class IdentityProvidersWithoutOrganizationTest : public IdentityProvidersTest {
 protected:
  IdentityProvidersWithoutOrganizationTest() : IdentityProvidersTest(false) {}
};

TEST_F(IdentityProvidersWithoutOrganizationTest, TeamListIsOneEmptyList) {
  // Without an organisation the list is an empty value available at once, with no settle(), so the
  // member check can answer false.
  EXPECT_TRUE(container().read(teamMemberListProvider).value().empty());
  EXPECT_FALSE(container().read(hasTeamMembersProvider).value());
}

}  // namespace
}  // namespace quellix
