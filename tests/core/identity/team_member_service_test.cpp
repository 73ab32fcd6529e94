/*
 * Checks the team member service against a real database file in a temporary directory, with a
 * clock and scheduler moved by hand. Members are created with a PIN that is stored only as a hash,
 * and validatePin looks them up by database id. Deleting a member only clears its active flag, so
 * lists and PIN checks leave it out while a read by id still finds it. Watched lists pass on later
 * changes when the scheduler runs, so those tests call runPending after each write.
 */
#include "core/identity/team_member_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/util/clock.h"
#include "core/util/scheduler.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

class TeamMemberServiceTest : public ::testing::Test {
 protected:
  TeamMemberServiceTest()
      : db_(db::Database::open((dir_ / "team.db").string(), {TeamMember::schema()}, &scheduler_)),
        service_(*db_, clock_) {}

  TeamMember add(const std::string& name, const std::string& pin = "1234", const std::string& org = "org-1",
                 TeamMemberRole role = TeamMemberRole::member) {
    return service_.createTeamMember(NewTeamMember{std::nullopt, name, org, pin, role});
  }
  // Keeps the order of the list, so comparing names checks the sorting as well as the members.
  static std::vector<std::string> names(const std::vector<TeamMember>& members) {
    std::vector<std::string> out;
    for (const auto& m : members) out.push_back(m.name);
    return out;
  }

  // The order of these members matters: the database needs the directory and the scheduler, and
  // the service needs the database and the clock. Destruction runs the other way, so the database
  // is gone before its directory.
  testing::TempDir dir_;
  ManualScheduler scheduler_;
  FakeClock clock_{DateTime::local(2024, 6, 15, 10, 30)};
  std::unique_ptr<db::Database> db_;
  TeamMemberService service_;
};

TEST_F(TeamMemberServiceTest, CreateStoresASaltedHashOfThePinAndTheMembersFields) {
  TeamMember ram = service_.createTeamMember(
      NewTeamMember{std::string("avatar_3.png"), "Ram", "org-1", "1234", TeamMemberRole::admin});
  // Sita gets the same PIN as Ram on purpose. Different hashes for one PIN show that each hash has
  // its own salt.
  TeamMember sita = add("Sita", "1234");

  std::optional<TeamMember> stored = service_.getTeamMemberById(ram.id);
  ASSERT_TRUE(stored.has_value());
  // The owner PIN's salted form: never the PIN, and two members with one PIN do not share a hash.
  EXPECT_EQ(stored->pinHash.rfind("pin.pbkdf2-sha256$", 0), 0u);
  EXPECT_EQ(stored->pinHash.find("1234"), std::string::npos);
  EXPECT_NE(sita.pinHash, stored->pinHash);
  EXPECT_TRUE(service_.validatePin(ram.id, "1234"));
  EXPECT_FALSE(service_.validatePin(ram.id, "1235"));
  EXPECT_EQ(stored->pinLength, 4);
  EXPECT_EQ(stored->role, TeamMemberRole::admin);
  EXPECT_EQ(stored->avatarPath, "avatar_3.png");
  EXPECT_EQ(stored->organizationId, "org-1");
  EXPECT_TRUE(stored->isActive);
  EXPECT_EQ(stored->createdAt, clock_.now());
  EXPECT_FALSE(stored->lastLoginAt.has_value());
  // The textual form of a UUID has 36 characters, hyphens included. This id is separate from the
  // numeric database id that the other calls take.
  EXPECT_EQ(stored->teamMemberId.size(), 36u);
  EXPECT_NE(ram.teamMemberId, sita.teamMemberId);
  EXPECT_EQ(service_.getTeamMemberByUuid(sita.teamMemberId)->id, sita.id);
  EXPECT_FALSE(service_.getTeamMemberByUuid("no-such-member").has_value());
}

TEST_F(TeamMemberServiceTest, AnOlderUnsaltedPinHashStillSignsInAndIsReplacedByTheSaltedForm) {
  TeamMember old = add("Ram", "1234");
  old.pinHash = "03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4";  // SHA-256 of 1234
  // updateTeamMember writes the hash as it is given, which is how the older form gets into the
  // database here.
  service_.updateTeamMember(old);
  // A failed check must leave the old hash alone. Replacing it at this point would lock in a PIN
  // the member never chose.
  EXPECT_FALSE(service_.validatePin(old.id, "4321"));
  EXPECT_EQ(service_.getTeamMemberById(old.id)->pinHash, old.pinHash) << "a wrong PIN changes nothing";
  EXPECT_TRUE(service_.validatePin(old.id, "1234"));
  const std::string upgraded = service_.getTeamMemberById(old.id)->pinHash;
  EXPECT_EQ(upgraded.rfind("pin.pbkdf2-sha256$", 0), 0u);
  // This second check runs against the replaced hash and shows that the upgrade kept the PIN.
  EXPECT_TRUE(service_.validatePin(old.id, "1234"));
}

TEST_F(TeamMemberServiceTest, ListHoldsTheOrganisationsActiveMembersByName) {
  add("Sita");
  TeamMember gone = add("Bikash");
  add("Anita");
  // Aaron would sort first, so a list that mixed the organisations would show it at once.
  add("Aaron", "1234", "org-2");
  service_.deleteTeamMember(gone.id);

  EXPECT_EQ(names(service_.getTeamMembers("org-1")), (std::vector<std::string>{"Anita", "Sita"}));
  EXPECT_EQ(names(service_.getTeamMembers("org-2")), (std::vector<std::string>{"Aaron"}));
  EXPECT_TRUE(service_.getTeamMembers("org-3").empty());
  // Deactivated, not removed: still readable by id, but never let in.
  std::optional<TeamMember> stored = service_.getTeamMemberById(gone.id);
  ASSERT_TRUE(stored.has_value());
  EXPECT_FALSE(stored->isActive);
  EXPECT_FALSE(service_.validatePin(gone.id, "1234"));
}

TEST_F(TeamMemberServiceTest, WatchedListEmitsAtOnceAndFollowsRenamesAndDeactivations) {
  TeamMember anita = add("Anita");
  TeamMember sita = add("Sita");
  // Runs the work left over from the two adds, so it cannot reach the watcher created below.
  scheduler_.runPending();

  std::vector<std::vector<std::string>> emitted;
  Subscription watch =
      service_.watchTeamMembers("org-1", [&](std::vector<TeamMember> list) { emitted.push_back(names(list)); });
  // The first list arrives during the watch call itself, before the scheduler runs.
  ASSERT_EQ(emitted.size(), 1u);
  EXPECT_EQ(emitted.back(), (std::vector<std::string>{"Anita", "Sita"}));

  // The new name moves this member behind Sita, so the list has to be sorted again and not just
  // patched in place.
  anita.name = "Zara";
  service_.updateTeamMember(anita);
  scheduler_.runPending();
  EXPECT_EQ(emitted.back(), (std::vector<std::string>{"Sita", "Zara"}));

  service_.deleteTeamMember(sita.id);
  scheduler_.runPending();
  EXPECT_EQ(emitted.back(), (std::vector<std::string>{"Zara"}));

  size_t before = emitted.size();
  // Assigning an empty Subscription drops the old one and ends the watch. The member added next
  // must not cause another list.
  watch = Subscription();
  add("Bina");
  scheduler_.runPending();
  EXPECT_EQ(emitted.size(), before);
}

TEST_F(TeamMemberServiceTest, ValidatePinAcceptsOnlyTheActiveMembersOwnPin) {
  TeamMember ram = add("Ram", "482913");
  TeamMember hari = add("Hari", "1111");
  struct Case {
    int64_t id;
    std::string pin;
    bool expected;
  };
  // 1111 is right for Hari but not for Ram, so a PIN counts only together with its member. The id
  // 9999 belongs to nobody and gives false, not an error.
  const Case cases[] = {
      {ram.id, "482913", true}, {ram.id, "482914", false}, {ram.id, "", false},
      {ram.id, "1111", false},  {hari.id, "1111", true},   {9999, "1111", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(service_.validatePin(c.id, c.pin), c.expected) << c.id << " " << c.pin;
  }

  // The PIN goes from six digits to four, so the stored length has to change along with the hash.
  service_.updateTeamMemberPin(ram.id, "5678");
  EXPECT_FALSE(service_.validatePin(ram.id, "482913"));
  EXPECT_TRUE(service_.validatePin(ram.id, "5678"));
  EXPECT_EQ(service_.getTeamMemberById(ram.id)->pinLength, 4);
}

TEST_F(TeamMemberServiceTest, WritesToAMissingIdChangeNothingAndDoNotFail) {
  TeamMember ram = add("Ram");
  // No member has this id. Each write has to do nothing: it must not throw, add a record or touch
  // Ram.
  const std::vector<std::function<void()>> writes = {
      [&] { service_.updateTeamMemberPin(ram.id + 100, "9999"); },
      [&] { service_.deleteTeamMember(ram.id + 100); },
      [&] { service_.updateLastLogin(ram.id + 100); },
  };
  for (const auto& write : writes) EXPECT_NO_THROW(write());
  EXPECT_EQ(db_->collection<TeamMember>().count(), 1);
  EXPECT_FALSE(service_.getTeamMemberById(ram.id + 100).has_value());
}

TEST_F(TeamMemberServiceTest, UpdateLastLoginRecordsNow) {
  TeamMember ram = add("Ram");
  // Moves 90 seconds past the creation time, so a login time copied from createdAt would fail the
  // check.
  clock_.advanceMilliseconds(90'000);
  service_.updateLastLogin(ram.id);
  EXPECT_EQ(service_.getTeamMemberById(ram.id)->lastLoginAt, clock_.now());
}

TEST_F(TeamMemberServiceTest, PinsThatAreNotAtLeastFourDigitsAreRefusedBeforeAnythingIsStored) {
  TeamMember ram = add("Ram", "1234");
  // Besides short and mixed input, the list has a space between digits and full-width digits,
  // which are not ASCII digits.
  for (const std::string pin : {"", "123", "12a4", "12 34", "１２３４"}) {
    EXPECT_THROW(add("Hari", pin), Error) << pin;
    EXPECT_THROW(service_.updateTeamMemberPin(ram.id, pin), Error) << pin;
  }
  // Only Ram is stored and the old PIN still works, so both calls refused the input before
  // writing.
  EXPECT_EQ(db_->collection<TeamMember>().count(), 1);
  EXPECT_TRUE(service_.validatePin(ram.id, "1234"));
}

}  // namespace
}  // namespace quellix
