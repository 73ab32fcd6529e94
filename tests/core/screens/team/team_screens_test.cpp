#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/identity/identity_test_support.h"
#include "core/identity/team_member_service.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/platform/fake_auth_service.h"
#include "core/screens/team/team_delete_gate.h"
#include "core/screens/team/team_last_login_text.h"
#include "core/screens/team/team_member_form.h"
#include "core/util/clock.h"
#include "core/util/error.h"
#include "core/util/scheduler.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

TEST(TeamLastLoginTextTest, CutsToWholeUnitsThenShowsTheDate) {
  const DateTime now = DateTime::local(2024, 6, 15, 10, 30);
  const struct {
    int64_t minutesAgo;
    const char* text;
  } cases[] = {
      {0, "0m ago"},        {59, "59m ago"},           {60, "1h ago"},          {23 * 60 + 59, "23h ago"},
      {24 * 60, "1d ago"},  {6 * 1440 + 23 * 60, "6d ago"}, {7 * 1440, "8/6/2024"}, {200 * 1440, "28/11/2023"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatTeamLastLogin(now, now.addMicroseconds(-c.minutesAgo * DateTime::kMicrosPerMinute)), c.text)
        << c.minutesAgo;
  }
}

class TeamMemberFormTest : public ::testing::Test {
 protected:
  TeamMemberFormTest()
      : db_(db::Database::open((dir_ / "team.db").string(), {TeamMember::schema()}, &scheduler_)),
        team_(*db_, clock_) {}

  TeamMemberForm form(std::optional<TeamMember> existing = std::nullopt) {
    return TeamMemberForm(std::move(existing), team_, *l10n_);
  }

  testing::TempDir dir_;
  ManualScheduler scheduler_;
  FakeClock clock_{DateTime::local(2024, 6, 15, 10, 30)};
  std::unique_ptr<db::Database> db_;
  TeamMemberService team_;
  std::unique_ptr<AppLocalizations> l10n_ = lookupAppLocalizations("en");
};

TEST_F(TeamMemberFormTest, Validation) {
  const struct {
    const char* what;
    bool editing;
    const char* name;
    const char* pin;
    const char* confirmation;
    std::optional<std::string> nameError, pinError, confirmationError;
  } cases[] = {
      {"spaces only", false, "   ", "1234", "1234", "Name is required", std::nullopt, std::nullopt},
      {"one letter", false, " R ", "1234", "1234", "Name must be at least 2 characters", std::nullopt, std::nullopt},
      {"two Devanagari letters", false, "\xE0\xA4\xB0\xE0\xA4\xBE", "1234", "1234", std::nullopt, std::nullopt,
       std::nullopt},
      {"no PIN when adding", false, "Ram", "", "", std::nullopt, "PIN is required", std::nullopt},
      {"short PIN", false, "Ram", "12", "12", std::nullopt, "PIN must be at least 4 digits", std::nullopt},
      {"PINs differ", false, "Ram", "1234", "1243", std::nullopt, std::nullopt, "PINs do not match"},
      {"five digits", false, "Ram", "12345", "12345", std::nullopt, std::nullopt, std::nullopt},
      {"edit keeps the PIN", true, "Ram", "", "", std::nullopt, std::nullopt, std::nullopt},
      {"edit with a new PIN needs it twice", true, "Ram", "5678", "", std::nullopt, std::nullopt, "PINs do not match"},
  };
  for (const auto& c : cases) {
    TeamMember existing;
    existing.name = "Ram";
    TeamMemberForm f = form(c.editing ? std::optional<TeamMember>(existing) : std::nullopt);
    f.name = c.name;
    f.pin = c.pin;
    f.confirmation = c.confirmation;
    const TeamMemberForm::Errors errors = f.validate();
    EXPECT_EQ(errors.name, c.nameError) << c.what;
    EXPECT_EQ(errors.pin, c.pinError) << c.what;
    EXPECT_EQ(errors.confirmation, c.confirmationError) << c.what;
  }
}

TEST_F(TeamMemberFormTest, AddsTrimmedThenEditsWithoutTouchingThePinUnlessTyped) {
  TeamMemberForm adding = form();
  adding.name = "  Sita Gurung ";
  adding.pin = "4321";
  adding.confirmation = "4321";
  adding.role = TeamMemberRole::admin;
  adding.chooseAvatar(std::string("avatar_2.png"));
  std::optional<TeamMember> added = adding.save(std::string("org-1"));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->name, "Sita Gurung");
  EXPECT_EQ(added->avatarPath, std::optional<std::string>("avatar_2.png"));
  EXPECT_TRUE(team_.validatePin(added->id, "4321"));
  EXPECT_NE(added->pinHash.find("pbkdf2"), std::string::npos) << "salted, like the owner's PIN";

  TeamMemberForm editing = form(added);
  EXPECT_EQ(editing.role, TeamMemberRole::admin);
  editing.chooseAvatar(std::nullopt);
  EXPECT_EQ(editing.avatarPath, std::optional<std::string>("avatar_2.png")) << "a cancelled selector keeps it";
  editing.chooseAvatar(std::string());
  editing.role = TeamMemberRole::member;
  std::optional<TeamMember> edited = editing.save(std::string("org-1"));
  ASSERT_TRUE(edited);
  EXPECT_FALSE(edited->avatarPath.has_value());
  EXPECT_EQ(edited->role, TeamMemberRole::member);
  EXPECT_TRUE(team_.validatePin(added->id, "4321")) << "both PIN fields empty keep the PIN";

  TeamMemberForm repin = form(edited);
  repin.pin = "9876";
  repin.confirmation = "9876";
  repin.active = false;
  ASSERT_TRUE(repin.save(std::string("org-1")));
  EXPECT_TRUE(team_.getTeamMembers("org-1").empty()) << "an inactive member leaves the list";
  EXPECT_FALSE(team_.validatePin(added->id, "9876"));
}

TEST_F(TeamMemberFormTest, RefusesToSaveWithoutAnOrganisationOrWithErrors) {
  TeamMemberForm f = form();
  f.name = "Ram";
  f.pin = "1234";
  f.confirmation = "1234";
  EXPECT_THROW(f.save(std::nullopt), Error);
  f.confirmation = "1243";
  EXPECT_FALSE(f.save(std::string("org-1")));
  EXPECT_EQ(f.errors().confirmation, std::optional<std::string>("PINs do not match"));
  EXPECT_TRUE(team_.getTeamMembers("org-1").empty());
}

TEST(TeamDeleteGateTest, AsksTheSignedInOwnerWithAPin) {
  const auto l10n = lookupAppLocalizations("en");
  testing::MemoryUserProfileStore profiles;
  FakeAuthService nobody(std::nullopt);
  EXPECT_EQ(teamDeleteGate(nobody, profiles, *l10n).refusal, "Authentication error");
  AuthUser user;
  user.id = "owner-1";
  FakeAuthService auth(user);
  EXPECT_EQ(teamDeleteGate(auth, profiles, *l10n).refusal, "Profile not found");
  UserProfile profile;
  profile.userId = "owner-1";
  profile.name = "Owner";
  profiles.saveUserProfile(profile);
  EXPECT_EQ(teamDeleteGate(auth, profiles, *l10n).refusal, "Please set up a PIN to perform this action.");
  profile.isPinEnabled = true;
  profile.pinLength = 6;
  profiles.saveUserProfile(profile);
  const TeamDeleteGate gate = teamDeleteGate(auth, profiles, *l10n);
  ASSERT_TRUE(gate.owner);
  EXPECT_EQ(gate.owner->id, "owner-1");
  EXPECT_EQ(gate.owner->type, ProfileType::owner);
  EXPECT_EQ(gate.owner->pinLength, std::optional<int64_t>(6));
}

}  // namespace
}  // namespace quellix
