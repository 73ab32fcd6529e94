/*
 * Checks the dashboard's small decision rules: the greeting for an hour, the quick actions and
 * their columns, summary card sizes, journal entry rows and whose identity the profile shows. Each
 * rule is called directly with plain values, without a screen or providers. The tables put their
 * cases on both sides of each limit, so a shifted comparison shows up as a wrong row. Texts that
 * depend on the language are compared against the English localizations.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/screens/dashboard/daily_summary_rules.h"
#include "core/screens/dashboard/greeting.h"
#include "core/screens/dashboard/journal_entry_rows.h"
#include "core/screens/dashboard/profile_identity.h"
#include "core/screens/dashboard/quick_actions.h"
#include "core/l10n/app_localizations_delegate.h"

namespace quellix {
namespace {

// Morning runs through hour 11, afternoon through 16, and evening from 17 to the end of the day,
// so both sides of each turn are listed. A greeting is compact below a width of 600.
TEST(GreetingTest, FollowsTheHourAtItsTurns) {
  struct Case {
    int hour;
    DayPart part;
    std::string_view english;
  };
  const std::vector<Case> cases = {
      {0, DayPart::morning, "Good Morning"},     {11, DayPart::morning, "Good Morning"},
      {12, DayPart::afternoon, "Good Afternoon"}, {16, DayPart::afternoon, "Good Afternoon"},
      {17, DayPart::evening, "Good Evening"},     {23, DayPart::evening, "Good Evening"},
  };
  const auto english = lookupAppLocalizations("en");
  for (const Case& c : cases) {
    EXPECT_EQ(dayPartOfHour(c.hour), c.part) << c.hour;
    EXPECT_EQ(greetingText(c.part, *english), c.english) << c.hour;
  }
  EXPECT_EQ(greetingSubtitle(DayPart::evening), "Time to wrap up today");
  // The greeting follows the language; the subtitle does not.
  EXPECT_NE(greetingText(DayPart::morning, *lookupAppLocalizations("bn")), "Good Morning");
  EXPECT_TRUE(isCompactGreeting(599));
  EXPECT_FALSE(isCompactGreeting(600));
  EXPECT_EQ(otherCalendar(DateType::BS), DateType::AD);
  EXPECT_EQ(calendarChipText(otherCalendar(DateType::AD)), "BS");
}

TEST(QuickActionsTest, AddAccountOnlyForOwnerAndAdmin) {
  const auto english = lookupAppLocalizations("en");
  const std::vector<QuickAction> owner = quickActionsFor(false, true);
  ASSERT_EQ(owner.size(), 6u);
  // The label is a pointer to a member function of the localizations, so the text is looked up in
  // the language given at the time of the call. The standard smart pointers have no ->* operator,
  // hence the raw pointer from get().
  EXPECT_EQ((english.get()->*owner.back().label)(), "Add Account");
  EXPECT_EQ(owner.back().location, "/ledger/add");
  EXPECT_TRUE(owner.back().push);
  EXPECT_EQ(owner[0].location, "/inventory/entry?type=purchase");
  EXPECT_FALSE(owner[0].push);
  // The first argument marks a member session and the second the right to add accounts. The sixth
  // action needs the first to be false and the second to be true.
  EXPECT_EQ(quickActionsFor(true, false).size(), 5u);  // a member
  EXPECT_EQ(quickActionsFor(true, true).size(), 5u);   // a member session never adds accounts
  EXPECT_EQ(quickActionsFor(false, false).size(), 5u);
}

// The width is divided by 180 and cut to a whole number: 539 gives 2 and 540 gives 3. The tile
// count limits that from above, and the minimum of two is applied last, so a single tile on a
// width of 1200 still gets 2 columns.
TEST(QuickActionsTest, ColumnsClampToTwoAndTheTileCount) {
  struct Case {
    int width;
    int tiles;
    int columns;
  };
  const std::vector<Case> cases = {
      {350, 6, 2},   // 1.9 → 1, raised to 2
      {1200, 6, 6},  // 6.6 → 6
      {1200, 5, 5},  // limited to the tiles
      {539, 6, 2},  {540, 6, 3}, {0, 6, 2}, {1200, 1, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(quickActionColumns(c.width, c.tiles), c.columns) << c.width << " " << c.tiles;
}

TEST(DailySummaryTest, StripCardWidthAndNetTint) {
  // The card takes the width less 24, held between 160 and 200: 210 gives 186, while 150 would
  // give 126 and is raised to 160.
  EXPECT_EQ(summaryStripCardWidth(400), 200);  // 376 limited to 200
  EXPECT_EQ(summaryStripCardWidth(150), 160);
  EXPECT_EQ(summaryStripCardWidth(210), 186);
  EXPECT_FALSE(isWideSummaryRow(599));
  EXPECT_TRUE(isWideSummaryRow(600));
  // Zero is not a loss; the loss tint starts at the first amount below it.
  EXPECT_FALSE(isLoss(0));
  EXPECT_TRUE(isLoss(-0.01));
}

JournalEntry entryAt(int64_t id, int hour, std::string narration, std::optional<std::string> creator = {}) {
  JournalEntry entry;
  entry.id = id;
  entry.date = DateTime::local(2024, 6, 15, hour);
  entry.narration = std::move(narration);
  entry.createdByName = std::move(creator);
  // The amounts 100.5 and 20 on one side balance 120.5 on the other, so an entry's debit total is
  // expected to be 120.5 and not the 241 of all amounts together.
  entry.lines = {{1, 100.5, 0, {}}, {2, 20, 0, {}}, {3, 0, 120.5, {}}};
  return entry;
}

// An empty narration falls back to "Transaction", and a missing creator leaves the time text as it
// was.
TEST(JournalEntryRowsTest, AmountTitleCreatorAndOrder) {
  const JournalEntry entry = entryAt(1, 9, "");
  EXPECT_DOUBLE_EQ(entryDebitTotal(entry), 120.5);
  EXPECT_EQ(daybookEntryTitle(entry), "Transaction");
  EXPECT_EQ(daybookEntryTitle(entryAt(2, 9, "Sale INV-1")), "Sale INV-1");
  EXPECT_EQ(withCreatorName("09:30", entry), "09:30");
  EXPECT_EQ(withCreatorName("09:30", entryAt(3, 9, "x", std::string("Asha"))), "09:30 \u2022 by Asha");

  // The input is deliberately out of order: hours 8, 14 and 10 must come back as 14, 10 and 8,
  // which are the ids 2, 3 and 1.
  const std::vector<JournalEntry> sorted = newestFirst({entryAt(1, 8, "a"), entryAt(2, 14, "b"), entryAt(3, 10, "c")});
  std::vector<int64_t> ids;
  for (const JournalEntry& e : sorted) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<int64_t>{2, 3, 1}));
}

TEST(ProfileIdentityTest, OwnerMemberAndNobody) {
  AuthUser account;
  account.id = "user-1";
  account.email = "owner@example.com";
  account.userMetadata = {{"picture", "https://example.com/p.png"}};

  // Without a profile, the name is the part of the email before the "@", and the photo comes from
  // "picture" as long as "avatar_url" is absent.
  ProfileIdentity owner = profileIdentity(std::nullopt, account, std::nullopt);
  EXPECT_EQ(owner.displayName, "owner");
  EXPECT_EQ(owner.subtitle, "owner@example.com");
  EXPECT_EQ(owner.photoUrl, std::optional<std::string>("https://example.com/p.png"));
  EXPECT_FALSE(owner.teamMemberMode);

  UserProfile profile;
  profile.name = "Maya Rai";
  profile.avatarPath = "avatar_2";
  owner = profileIdentity(std::nullopt, account, profile);
  EXPECT_EQ(owner.displayName, "Maya Rai");
  EXPECT_EQ(owner.avatarName, std::optional<std::string>("avatar_2"));
  // Both photo keys are present from here on, and "avatar_url" wins over "picture".
  account.userMetadata["avatar_url"] = "https://example.com/a.png";
  EXPECT_EQ(profileIdentity(std::nullopt, account, profile).photoUrl, std::optional<std::string>("https://example.com/a.png"));

  // With neither a profile nor an email, a signed-in account still gets a name, "Owner"; the name
  // "User" is left for the case without an account.
  account.email.reset();
  EXPECT_EQ(profileIdentity(std::nullopt, account, std::nullopt).displayName, "Owner");
  EXPECT_EQ(profileIdentity(std::nullopt, account, std::nullopt).subtitle, "Unknown Email");

  TeamMember member;
  member.name = "Kiran";
  member.avatarPath = "avatar_5";
  // The member takes precedence although the account and the owner's profile are passed as well:
  // name, subtitle and avatar all come from the member's side.
  const ProfileIdentity asMember = profileIdentity(member, account, profile);
  EXPECT_TRUE(asMember.teamMemberMode);
  EXPECT_EQ(asMember.displayName, "Kiran");
  EXPECT_EQ(asMember.subtitle, "Team Member");
  EXPECT_EQ(asMember.avatarName, std::optional<std::string>("avatar_5"));
  EXPECT_FALSE(asMember.photoUrl);  // the owner's photo is not the member's

  const ProfileIdentity nobody = profileIdentity(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(nobody.displayName, "User");
  EXPECT_EQ(nobody.subtitle, "Unknown Email");
  EXPECT_FALSE(nobody.signedIn);
}

}  // namespace
}  // namespace quellix
