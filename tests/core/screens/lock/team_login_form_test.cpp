/*
 * Signs team members in by PIN through the form and the real member service over a test database.
 * The form checks its own fields first, then has the service verify the PIN, and on success calls
 * the effects that make the member active and unlock the app. Wrong PINs are counted per member in
 * a secure store that outlives the service, so a lock-out survives a restart. Time moves only
 * through the fixture's clock.
 */
#include "core/screens/lock/team_login_form.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/identity/new_team_member.h"
#include "core/identity/team_member_service.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/platform/memory_secure_store.h"
#include "core/util/error.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

class TeamLoginFormTest : public ::testing::Test {
 protected:
  TeamMember addMember(const std::string& name, const std::string& pin) {
    NewTeamMember fields;
    fields.name = name;
    fields.pin = pin;
    fields.role = TeamMemberRole::member;
    fields.organizationId = fixture_.orgId();
    return team_.createTeamMember(fields);
  }
  TeamLoginForm::Effects effects() {
    // The effects record what the form does: which member was made active last, and how often the
    // app was unlocked.
    return {[this](const TeamMember& member) { active_ = member; }, [this] { ++unlocks_; }};
  }

  testing::StorageFixture fixture_;
  // Kept apart from the service so that a second one can be built over the same counts. It must be
  // declared before team_, which takes it on construction.
  std::shared_ptr<MemorySecureStore> guardStore_ = std::make_shared<MemorySecureStore>();
  TeamMemberService team_{fixture_.db(), fixture_.clock(), guardStore_};
  std::unique_ptr<AppLocalizations> l10n_ = lookupAppLocalizations("en");
  std::optional<TeamMember> active_;
  int unlocks_ = 0;
};

TEST(TeamLoginFormRules, FieldChecksAndTheDigitsTheFieldTakes) {
  EXPECT_EQ(TeamLoginForm::memberError(std::nullopt), std::optional<std::string>("Please select a team member"));
  // A member with default fields is enough here, as the check only asks whether one is chosen.
  EXPECT_EQ(TeamLoginForm::memberError(TeamMember{}), std::nullopt);
  const struct {
    const char* pin;
    std::optional<std::string> error;
  } pins[] = {{"", "Please enter your PIN"},
              {"123", "PIN must be at least 4 digits"},
              {"1234", std::nullopt},
              {"12345", std::nullopt}};
  for (const auto& c : pins) EXPECT_EQ(TeamLoginForm::pinError(c.pin), c.error) << c.pin;
  // This rule guards typing, so it accepts short and empty text, which has to be possible on the
  // way to a PIN; the minimum of four is left to pinError. Six digits are the most the field
  // takes.
  EXPECT_TRUE(TeamLoginForm::acceptsPinInput("123456"));
  EXPECT_FALSE(TeamLoginForm::acceptsPinInput("1234567"));
  EXPECT_FALSE(TeamLoginForm::acceptsPinInput("12a4"));
  EXPECT_TRUE(TeamLoginForm::acceptsPinInput(""));

  TeamMember away;
  away.isActive = false;
  TeamMember here;
  here.name = "Here";
  // The inactive member is dropped from the list and one remains.
  EXPECT_EQ(TeamLoginForm::choices({away, here}).size(), 1u);
}

TEST_F(TeamLoginFormTest, TenWrongPinsLockTheMemberOutAcrossARestartThenTheRightOneSignsIn) {
  const TeamMember sita = addMember("Sita", "24680");
  const TeamMember ram = addMember("Ram", "1357");
  TeamLoginForm form;
  form.chosen = sita;
  form.pin = "11111";
  EXPECT_EQ(form.signIn(team_, *l10n_, effects()).errorToast,
            std::optional<std::string>("Invalid PIN\n9 attempts remaining before lockout"));
  // The second to the ninth failure; the tenth, in the next call, starts the lock-out and gets its
  // own text.
  for (int i = 2; i <= 9; ++i) form.signIn(team_, *l10n_, effects());
  EXPECT_EQ(form.signIn(team_, *l10n_, effects()).errorToast,
            std::optional<std::string>("Too many incorrect PINs. PIN entry is temporarily locked."));
  EXPECT_FALSE(form.loading());

  // A restart builds a new service over the same secure store: still locked, even for the right PIN.
  TeamMemberService restarted(fixture_.db(), fixture_.clock(), guardStore_);
  form.pin = "24680";
  // One of the 15 minutes passes, which leaves 14 min 0 s.
  fixture_.clock().advanceMicroseconds(60 * DateTime::kMicrosPerSecond);
  EXPECT_EQ(form.signIn(restarted, *l10n_, effects()).errorToast,
            std::optional<std::string>("Too many incorrect PINs. Try again in 14 min 0 s."));
  EXPECT_EQ(unlocks_, 0);

  // Each member has a guard of its own.
  TeamLoginForm other;
  other.chosen = ram;
  other.pin = "1357";
  // Ram signs in on the same service while Sita is locked out.
  EXPECT_EQ(other.signIn(restarted, *l10n_, effects()), (TeamLoginForm::Outcome{std::nullopt, "/dashboard"}));

  // With the minute from before this makes 15, so the lock-out is over and Sita's right PIN is
  // checked again.
  fixture_.clock().advanceMicroseconds(14 * 60 * DateTime::kMicrosPerSecond);
  form.pin = "24680";  // five digits are checked like any other
  EXPECT_EQ(form.signIn(restarted, *l10n_, effects()), (TeamLoginForm::Outcome{std::nullopt, "/dashboard"}));
  // One unlock for Ram and one for Sita, whose sign-in came last and so decides the active member
  // below.
  EXPECT_EQ(unlocks_, 2);
  ASSERT_TRUE(active_);
  EXPECT_EQ(active_->teamMemberId, sita.teamMemberId);
  // The login was made through the restarted service but is read through the first one; both work
  // on the same database.
  EXPECT_EQ(team_.getTeamMemberById(sita.id)->lastLoginAt, std::optional<DateTime>(fixture_.clock().now()));
  // The right PIN cleared the count.
  EXPECT_EQ(restarted.pinAttemptsRemainingBeforeLockout(sita.id), std::optional<int>(10));
}

TEST_F(TeamLoginFormTest, DeactivatedMembersAndFailuresAreRefusedWithTheirMessages) {
  const TeamMember ram = addMember("Ram", "1357");
  TeamLoginForm form;
  form.pin = "1357";
  EXPECT_EQ(form.signIn(team_, *l10n_, effects()).errorToast,
            std::optional<std::string>("Please select a team member"));

  // The list was loaded while the member was inactive, though the database says otherwise.
  form.chosen = ram;
  // Only the form's copy is changed. The form refuses on that copy, before the PIN is checked.
  form.chosen->isActive = false;
  EXPECT_EQ(form.signIn(team_, *l10n_, effects()).errorToast,
            std::optional<std::string>("This account has been deactivated"));

  form.chosen = ram;
  TeamLoginForm::Effects failing = effects();
  // The PIN is right, so the failure strikes after the check, while the member is being made
  // active. The count of unlocks at the end stays 0, so unlocking must come after this step and be
  // skipped when it fails.
  failing.makeActive = [](const TeamMember&) { throw Error("disk full"); };
  EXPECT_EQ(form.signIn(team_, *l10n_, failing).errorToast, std::optional<std::string>("Login failed: disk full"));
  EXPECT_FALSE(form.loading());

  // Deactivated in the database after the list was loaded: the PIN no longer opens anything.
  team_.deleteTeamMember(ram.id);
  // The form's copy still says active, so this time the refusal comes from the service. All ten
  // attempts remain, so this one is not counted as a wrong PIN.
  EXPECT_EQ(form.signIn(team_, *l10n_, effects()).errorToast,
            std::optional<std::string>("Invalid PIN\n10 attempts remaining before lockout"));
  EXPECT_EQ(unlocks_, 0);
}

}  // namespace
}  // namespace quellix
