/*
 * Checks the entries a profile switcher offers: the owner, found through the signed-in account or
 * else the first stored profile, followed by the active members of one organization by name.
 * Accounts and owner profiles come from in-memory fakes, while team members pass through a real
 * database in a temporary folder. A separate test covers SessionService, which remembers the last
 * used profile under three preference keys.
 */
#include "core/identity/profile_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/identity/session_service.h"
#include "core/identity/team_member_service.h"
#include "core/platform/fake_auth_service.h"
#include "core/platform/memory_preferences.h"
#include "core/util/scheduler.h"
#include "identity_test_support.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

// Members are built in the order they are declared, so the folder, scheduler and clock must stand
// above the database and the team service that use them, and service_ comes last because it takes
// the others. Destruction runs the other way, which releases the database before its folder.
class ProfileServiceTest : public ::testing::Test {
 protected:
  ProfileServiceTest()
      : db_(db::Database::open((dir_ / "profiles.db").string(), {TeamMember::schema()}, &scheduler_)),
        team_(std::make_shared<TeamMemberService>(*db_, clock_)),
        service_(auth_, team_, profiles_) {}

  // The id is left unset, so the store numbers profiles in the order of these calls, and the first
  // one saved is the one a fallback finds.
  void storeProfile(const std::string& userId, const std::string& name) {
    UserProfile profile;
    profile.userId = userId;
    profile.name = name;
    profile.avatarPath = "office_2.png";
    profile.isPinEnabled = true;
    profile.pinLength = 6;
    profiles_->saveUserProfile(profile);
  }
  static AuthUser account(const std::string& id, Json metadata) {
    AuthUser user;
    user.id = id;
    user.userMetadata = std::move(metadata);
    return user;
  }

  testing::TempDir dir_;
  ManualScheduler scheduler_;
  FakeClock clock_{DateTime::local(2024, 6, 15, 10, 30)};
  std::unique_ptr<db::Database> db_;
  std::shared_ptr<FakeAuthService> auth_ = std::make_shared<FakeAuthService>();
  std::shared_ptr<testing::MemoryUserProfileStore> profiles_ = std::make_shared<testing::MemoryUserProfileStore>();
  std::shared_ptr<TeamMemberService> team_;
  ProfileService service_;
};

TEST_F(ProfileServiceTest, OwnerEntryComesFromTheAccountsProfileWithItsPicture) {
  // Another profile is stored ahead of the account's own, so simply taking the first one would
  // give the wrong owner.
  storeProfile("first", "First");
  storeProfile("acct-1", "Owner");
  const struct {
    const char* what;
    Json metadata;
    std::optional<std::string> avatarUrl;
  } cases[] = {
      {"avatar_url first", {{"avatar_url", "https://a/1.png"}, {"picture", "https://p/1.png"}}, "https://a/1.png"},
      {"picture otherwise", {{"picture", "https://p/1.png"}}, "https://p/1.png"},
      {"neither", Json::object(), std::nullopt},
  };
  for (const auto& c : cases) {
    // Only the account's metadata changes between cases. The picture address comes from there,
    // while name and PIN settings come from the stored profile.
    auth_->setUser(account("acct-1", c.metadata));
    const auto owner = service_.getOwnerProfile();
    ASSERT_TRUE(owner.has_value()) << c.what;
    EXPECT_EQ(owner->id, "acct-1") << c.what;
    EXPECT_EQ(owner->name, "Owner");
    EXPECT_EQ(owner->avatarUrl, c.avatarUrl) << c.what;
    EXPECT_EQ(owner->type, ProfileType::owner);
    // Roles belong to team members; the owner is told apart by type alone.
    EXPECT_FALSE(owner->role.has_value());
    EXPECT_TRUE(owner->isPinEnabled);
    EXPECT_EQ(owner->pinLength, 6);
  }
}

TEST_F(ProfileServiceTest, WithoutAnAccountTheFirstProfileIsTheOwnerWithNoPicture) {
  // With neither an account nor a profile there is no owner entry at all, rather than a blank one.
  EXPECT_FALSE(service_.getOwnerProfile().has_value());
  storeProfile("first", "First");
  storeProfile("second", "Second");
  const auto owner = service_.getOwnerProfile();
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(owner->id, "first");
  EXPECT_FALSE(owner->avatarUrl.has_value());

  // An account without a profile of its own falls back to the first profile as well.
  auth_->setUser(account("unknown", {{"avatar_url", "https://a/1.png"}}));
  EXPECT_EQ(service_.getOwnerProfile()->id, "first");
}

TEST_F(ProfileServiceTest, AllProfilesAreTheOwnerThenTheActiveTeamByName) {
  storeProfile("acct-1", "Owner");
  // Zara is created before Anil, so creation order would fail the name check below. Bina is
  // deleted and Other belongs to org-2, which leaves three entries: the owner, Anil and Zara.
  const TeamMember zara = team_->createTeamMember(NewTeamMember{"office_1.png", "Zara", "org-1", "123456", TeamMemberRole::admin});
  team_->createTeamMember(NewTeamMember{std::nullopt, "Anil", "org-1", "1234", TeamMemberRole::member});
  const TeamMember gone = team_->createTeamMember(NewTeamMember{std::nullopt, "Bina", "org-1", "1234", TeamMemberRole::member});
  team_->createTeamMember(NewTeamMember{std::nullopt, "Other", "org-2", "1234", TeamMemberRole::member});
  team_->deleteTeamMember(gone.id);
  // Team calls take the row's id, whereas the switcher entry carries teamMemberId, as the check on
  // all[2].id shows.
  team_->updateLastLogin(zara.id);

  const std::vector<SwitcherProfile> all = service_.getAllProfiles("org-1");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].type, ProfileType::owner);
  EXPECT_EQ(all[1].name, "Anil");
  EXPECT_EQ(all[2].id, zara.teamMemberId);
  EXPECT_EQ(all[2].type, ProfileType::teamMember);
  EXPECT_EQ(all[2].role, TeamMemberRole::admin);
  EXPECT_EQ(all[2].avatarPath, "office_1.png");
  // The fake clock has not moved since the login was recorded, so the times can be compared
  // exactly.
  EXPECT_EQ(all[2].lastLogin, clock_.now());
  EXPECT_TRUE(all[2].isPinEnabled);
  // Six comes from the length of Zara's PIN, "123456"; the other members have four digits.
  EXPECT_EQ(all[2].pinLength, 6);
  EXPECT_FALSE(all[2].avatarUrl.has_value());
}

TEST(SessionService, SavesTheLastProfileAndClearsItAgain) {
  auto preferences = std::make_shared<MemoryPreferences>();
  // An unrelated setting that must outlive clearSession(); the size of 1 at the end shows it is
  // the only one left.
  preferences->setString("app_locale", "ne");
  auto clock = std::make_shared<FakeClock>(DateTime::local(2024, 6, 15, 10, 30, 5));
  SessionService session(preferences, clock);
  session.saveLastProfile("tm-uuid", "teamMember");
  EXPECT_EQ(preferences->getString("last_profile_id"), "tm-uuid");
  EXPECT_EQ(preferences->getString("last_profile_type"), "teamMember");
  // Local time with three digits of milliseconds and no zone suffix.
  EXPECT_EQ(preferences->getString("last_login_time"), "2024-06-15T10:30:05.000");

  session.clearSession();
  EXPECT_FALSE(preferences->contains("last_profile_id"));
  EXPECT_FALSE(preferences->contains("last_profile_type"));
  EXPECT_FALSE(preferences->contains("last_login_time"));
  EXPECT_EQ(preferences->size(), 1u);
}

}  // namespace
}  // namespace quellix
