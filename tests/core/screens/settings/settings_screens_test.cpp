/*
 * Covers the logic behind the settings pages without drawing them: which rows a role may see, the
 * choices on offer, and the saving of reminders, custom units and categories. Page state lives in
 * providers, so the tests set a provider in a ProviderContainer, call load or save, and read the
 * providers or the store back. Units and categories run against a StorageFixture instead, where
 * the checks read the stored organisation again. The legal texts are checked for structure, not
 * for wording.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/identity/permission_providers.h"
#include "core/inventory/product_category_service.h"
#include "core/platform/fake_desktop_notifier.h"
#include "core/platform/memory_preferences.h"
#include "core/platform/platform_providers.h"
#include "core/screens/settings/custom_category_entry.h"
#include "core/screens/settings/custom_units_draft.h"
#include "core/screens/settings/general_settings_choices.h"
#include "core/screens/settings/legal_texts.h"
#include "core/screens/settings/reminder_settings_form.h"
#include "core/screens/settings/reminder_settings_providers.h"
#include "core/screens/settings/settings_hub_providers.h"
#include "core/shell/notification_providers.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/util/error.h"
#include "support/storage_fixture.h"

namespace quellix::testing {
namespace {

using Row = SettingsHubRow;
using Group = SettingsHubGroup;

// The role is what the permission tests vary; the name has no bearing on them.
TeamMember settingsMemberWithRole(TeamMemberRole role) {
  TeamMember member;
  member.name = "Asha";
  member.role = role;
  member.isActive = true;
  return member;
}

TEST(SettingsHubTest, GroupsAndRowsFollowTheActiveRole) {
  struct Case {
    std::optional<TeamMemberRole> member;  // none: the owner
    std::vector<SettingsHubSection> expected;
  };
  // Sections that several roles share are written once, so the cases below differ just in what a
  // role adds. An admin loses the team row, and a member keeps the general and support sections.
  const SettingsHubSection general{Group::generalPreferences, {Row::appSettings, Row::reminders}};
  const SettingsHubSection support{Group::supportAbout,
                                   {Row::termsOfService, Row::privacyPolicy, Row::aboutDeveloper, Row::appVersion}};
  const SettingsHubSection business{Group::businessAndAccounting, {Row::financialSettings, Row::inventorySettings}};
  const SettingsHubSection security{Group::securityAndData, {Row::appSecurity, Row::dataManagement}};
  const Case cases[] = {
      {std::nullopt,
       {{Group::accountAndOrganization, {Row::profileAndBusiness, Row::team}}, general, business, security, support}},
      {TeamMemberRole::admin, {{Group::accountAndOrganization, {Row::profileAndBusiness}}, general, business, security, support}},
      {TeamMemberRole::member, {general, support}},
  };
  for (const Case& c : cases) {
    // A new container starts without a team member, which stands for the owner. Reusing one would
    // carry the previous role into the next case.
    ProviderContainer container;
    if (c.member) container.notifier(currentTeamMemberProvider).setState(settingsMemberWithRole(*c.member));
    EXPECT_EQ(settingsHubSections(container.read(settingsHubPermissionsProvider)), c.expected);
  }
}

TEST(SettingsHubTest, PermissionsFollowAChangeOfProfile) {
  ProviderContainer container;
  // The listener records what it is told. The checks read the last entry, so the test does not fix
  // how many notifications one change causes.
  std::vector<SettingsHubPermissions> seen;
  Subscription watching =
      container.listen(settingsHubPermissionsProvider, [&](const SettingsHubPermissions& p) { seen.push_back(p); });
  container.notifier(currentTeamMemberProvider).setState(settingsMemberWithRole(TeamMemberRole::member));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (SettingsHubPermissions{false, false, false}));
  // Clearing the member returns to the owner, who regains all three permissions at once.
  container.notifier(currentTeamMemberProvider).setState(std::nullopt);
  EXPECT_EQ(seen.back(), (SettingsHubPermissions{true, true, true}));
}

TEST(SettingsHubTest, RowsOpenTheirPagesAndTheVersionReadsInFull) {
  EXPECT_EQ(settingsHubRoute(Row::profileAndBusiness), "/settings/profile");
  EXPECT_EQ(settingsHubRoute(Row::team), "/settings/team");
  EXPECT_EQ(settingsHubRoute(Row::appSettings), "/settings/general");
  EXPECT_EQ(settingsHubRoute(Row::reminders), "/settings/reminders");
  EXPECT_EQ(settingsHubRoute(Row::financialSettings), "/settings/financial");
  EXPECT_EQ(settingsHubRoute(Row::inventorySettings), "/settings/inventory");
  EXPECT_EQ(settingsHubRoute(Row::appSecurity), "/settings/security");
  EXPECT_EQ(settingsHubRoute(Row::dataManagement), "/settings/data-management");
  // These rows have no page route, so the result is empty and the caller has to handle them in
  // another way.
  for (Row row : {Row::termsOfService, Row::privacyPolicy, Row::aboutDeveloper, Row::appVersion}) {
    EXPECT_FALSE(settingsHubRoute(row));
  }
  EXPECT_EQ(appVersionLabel("1.4.0", "12"), "v1.4.0 (12)");
  EXPECT_EQ(appVersionLabel("", "12"), "");  // still "Loading..."
}

TEST(GeneralSettingsChoicesTest, ReceiptSizesAndLanguagesInTheirOrder) {
  std::vector<std::string> labels;
  for (ReceiptPrinterSize size : receiptSizeChoices()) labels.emplace_back(receiptSizeLabel(size));
  EXPECT_EQ(labels, (std::vector<std::string>{"Thermal 80mm (Standard)", "Thermal 58mm (Compact)", "A4 (Full Page)"}));
  EXPECT_EQ(std::vector<std::string_view>(settingsLanguageCodes().begin(), settingsLanguageCodes().end()),
            (std::vector<std::string_view>{"en", "ne", "hi", "es", "bn"}));
  EXPECT_EQ(markedLanguageCode("bn"), "bn");
  // A code that is not among the five choices falls back to English, so one entry is marked in any
  // case.
  EXPECT_EQ(markedLanguageCode("fr"), "en");
  // Only a different answer changes anything.
  EXPECT_EQ(changedChoice<ReceiptPrinterSize>(ReceiptPrinterSize::a4, ReceiptPrinterSize::thermal80mm),
            ReceiptPrinterSize::a4);
  EXPECT_FALSE(changedChoice<ReceiptPrinterSize>(ReceiptPrinterSize::a4, ReceiptPrinterSize::a4));
  // No answer, as when a dialog is dismissed, must be treated like the same answer: nothing
  // changes.
  EXPECT_FALSE(changedChoice<std::string>(std::nullopt, "en"));
}

// A preferences store that remembers the order of its writes.
class RecordingSettingsPreferences final : public Preferences {
 public:
  std::vector<std::string> writes;
  MemoryPreferences values;

 protected:
  // The key does not tell which kind of value it holds, so text, number and flag are tried in
  // turn.
  std::optional<Json> lookup(std::string_view key) const override {
    if (auto text = values.getString(key)) return Json(*text);
    if (auto number = values.getInt(key)) return Json(*number);
    if (auto flag = values.getBool(key)) return Json(*flag);
    return std::nullopt;
  }
  // Notes the key before acting, so removals are recorded like writes. What is neither missing nor
  // a boolean is stored as an integer, which suits the reminder settings: an hour, a minute and a
  // switch.
  void store(std::string_view key, std::optional<Json> value) override {
    writes.emplace_back(key);
    if (!value) return values.remove(key);
    if (value->is_boolean()) return values.setBool(key, value->get<bool>());
    values.setInt(key, value->get<int64_t>());
  }
};

struct ReminderSettingsWorld {
  // This and the notifier are declared before the container, whose initialiser uses them. The test
  // keeps its own pointers to look at what was written and called.
  std::shared_ptr<RecordingSettingsPreferences> preferences = std::make_shared<RecordingSettingsPreferences>();
  std::shared_ptr<FakeDesktopNotifier> notifier = std::make_shared<FakeDesktopNotifier>();
  ProviderContainer container{{
      sharedPreferencesProvider.overrideWithValue(std::shared_ptr<Preferences>(preferences)),
      notificationServiceProvider.overrideWithValue(std::make_shared<NotificationService>(notifier, nullptr)),
      clockProvider.overrideWithValue(std::make_shared<FakeClock>(DateTime::local(2024, 6, 15, 10, 30))),
  }};
};

TEST(ReminderSettingsFormTest, NothingStoredLoadsNineOClockWithRemindersOn) {
  ReminderSettingsWorld world;
  // Both providers are first moved away from the defaults, so the test fails if load leaves them
  // alone when nothing is stored.
  world.container.notifier(reminderTimeProvider).setState({18, 30});
  world.container.notifier(areNotificationsEnabledProvider).setState(false);
  ReminderSettingsForm::load(world.container);
  EXPECT_EQ(world.container.read(reminderTimeProvider), (ReminderTime{9, 0}));
  EXPECT_TRUE(world.container.read(areNotificationsEnabledProvider));
  // Loading defaults must not write them down; the store stays untouched until a save.
  EXPECT_TRUE(world.preferences->writes.empty());
}

TEST(ReminderSettingsFormTest, SavesTheTimeThenTheSwitchAndReloadsThem) {
  ReminderSettingsWorld world;
  ReminderSettingsForm::load(world.container);
  world.container.notifier(reminderTimeProvider).setState({18, 30});
  world.container.notifier(areNotificationsEnabledProvider).setState(false);
  ReminderSettingsForm::save(world.container);
  // Comparing the whole list checks the order and also that nothing else was written.
  EXPECT_EQ(world.preferences->writes,
            (std::vector<std::string>{"reminder_hour", "reminder_minute", "notifications_enabled"}));
  EXPECT_EQ(world.preferences->getInt("reminder_hour"), 18);
  EXPECT_EQ(world.preferences->getInt("reminder_minute"), 30);
  EXPECT_EQ(world.preferences->getBool("notifications_enabled"), false);
  EXPECT_EQ(world.notifier->initializeCalls(), 0);  // switched off: nothing to prepare

  // An edit that is not saved is dropped by the next opening of the page.
  world.container.notifier(reminderTimeProvider).setState({7, 5});
  ReminderSettingsForm::load(world.container);
  EXPECT_EQ(world.container.read(reminderTimeProvider), (ReminderTime{18, 30}));
  // The switch was saved as off, so this reads the stored value and not the default, which is on.
  EXPECT_FALSE(world.container.read(areNotificationsEnabledProvider));

  // Reminders are now on, so this save prepares the notifier, and the count goes from 0 to 1.
  world.container.notifier(areNotificationsEnabledProvider).setState(true);
  ReminderSettingsForm::save(world.container);
  EXPECT_EQ(world.notifier->initializeCalls(), 1);
}

TEST(ReminderSettingsFormTest, AnImpossibleTimeStoresNothing) {
  ReminderSettingsWorld world;
  // The provider itself accepts hour 24; it is save that refuses it. The refusal has to come
  // before the first write, or the store could be left with half a setting.
  world.container.notifier(reminderTimeProvider).setState({24, 0});
  EXPECT_THROW(ReminderSettingsForm::save(world.container), Error);
  EXPECT_TRUE(world.preferences->writes.empty());
}

TEST(CustomUnitsDraftTest, AddsTrimmedUnitsOnceAsTyped) {
  CustomUnitsDraft draft({"Box"});
  // The unit is trimmed before it is compared and stored, so "  Sack " and "Sack" are the same
  // unit and the second is refused. Case does count: "sack" is a unit of its own.
  EXPECT_TRUE(draft.add("  Sack "));
  EXPECT_FALSE(draft.add("Sack"));
  EXPECT_FALSE(draft.add("   "));
  EXPECT_TRUE(draft.add("sack"));
  EXPECT_EQ(draft.units(), (std::vector<std::string>{"Box", "Sack", "sack"}));
  draft.remove("Box");
  // Removing a unit that is not in the draft is harmless and leaves the list as it was.
  draft.remove("Pair");
  EXPECT_EQ(draft.units(), (std::vector<std::string>{"Sack", "sack"}));
}

TEST(CustomUnitsDraftTest, SavingChangesOnlyTheUnitsOfTheStoredOrganisation) {
  StorageFixture fixture;
  // The screen read the organisation before a voucher advanced its counter.
  Organization seenByScreen = fixture.organization();
  // A second copy plays the voucher that was saved while the screen was open, so the screen's copy
  // is now out of date.
  Organization advanced = fixture.organization();
  advanced.lastVoucherSequence = 7;
  advanced.taxLabel = "GST";
  fixture.service().saveOrganization(advanced);

  CustomUnitsDraft draft(seenByScreen.customUnits);
  draft.add("Carton");
  // Just the units are handed over, not the screen's organisation. Saving that old copy whole
  // would undo the sequence 7 and the tax label "GST".
  saveCustomUnits(fixture.service(), draft.units());
  Organization stored = fixture.organization();
  EXPECT_EQ(stored.customUnits, std::vector<std::string>{"Carton"});
  EXPECT_EQ(stored.lastVoucherSequence, 7);
  EXPECT_EQ(stored.taxLabel, "GST");

  // An empty list is a valid answer and clears the units; it does not mean "leave them as they
  // are".
  saveCustomUnits(fixture.service(), {});
  EXPECT_TRUE(fixture.organization().customUnits.empty());
}

TEST(CustomUnitsDraftTest, WithoutAnOrganisationNothingIsStoredAndTheCallerIsTold) {
  // Passing false gives a fixture without a stored organisation.
  StorageFixture fixture(false);
  EXPECT_THROW(saveCustomUnits(fixture.service(), {"Sack"}), Error);
  EXPECT_FALSE(fixture.service().getOrganization());
}

TEST(CustomCategoryEntryTest, AddsOnceInAnyCaseAndBringsBackADeletedName) {
  StorageFixture fixture;
  ProductCategoryService categories(fixture.servicePtr(), fixture.clock());
  // Counts exact matches among the listed categories, so a duplicate shows as 2 and a deleted one
  // as 0.
  const auto activeNamed = [&](const std::string& name) {
    int count = 0;
    for (const ProductCategory& c : categories.getCategories(fixture.orgId())) count += c.name == name ? 1 : 0;
    return count;
  };
  // The organisation may already have categories of its own, so the checks compare with this
  // number instead of a fixed one.
  const size_t before = categories.getCategories(fixture.orgId()).size();
  EXPECT_FALSE(addCustomCategory(categories, fixture.service(), fixture.orgId(), "   "));
  EXPECT_TRUE(addCustomCategory(categories, fixture.service(), fixture.orgId(), "  Special Tyres "));
  // The result is true although nothing is added: the name is available, which is what the caller
  // asks. The count below stays at one more than before, under the spelling typed first.
  EXPECT_TRUE(addCustomCategory(categories, fixture.service(), fixture.orgId(), "special tyres"));
  EXPECT_EQ(categories.getCategories(fixture.orgId()).size(), before + 1);
  EXPECT_EQ(activeNamed("Special Tyres"), 1);

  // Deletion takes the category out of the list. Adding the name again must then succeed, and with
  // a single entry, so the total is again one more than at the start.
  categories.deleteCategory(categories.getCategoryByName(fixture.orgId(), "Special Tyres")->id);
  EXPECT_EQ(activeNamed("Special Tyres"), 0);
  EXPECT_TRUE(addCustomCategory(categories, fixture.service(), fixture.orgId(), "Special Tyres"));
  EXPECT_EQ(activeNamed("Special Tyres"), 1);
  EXPECT_EQ(categories.getCategories(fixture.orgId()).size(), before + 1);
}

TEST(LegalTextsTest, NumberedSectionsWithoutGapsEndingWithTheSupportAddress) {
  struct Case {
    std::string text;
    int sections;
  };
  const Case cases[] = {{termsOfServiceText("help@example.com"), 8}, {privacyPolicyText("help@example.com"), 9}};
  for (const Case& c : cases) {
    // Searching backwards from position 0 can match just at the very start, so this checks how the
    // text begins.
    EXPECT_EQ(c.text.rfind("Last updated: April 2026\n", 0), 0u);
    size_t from = 0;
    // The search for a number starts after the previous heading, so the headings must rise in
    // order without a gap. The leading line break keeps numbers inside a sentence from matching.
    for (int n = 1; n <= c.sections; ++n) {
      const size_t at = c.text.find("\n" + std::to_string(n) + ". ", from);
      ASSERT_NE(at, std::string::npos) << n;
      from = at + 1;
    }
    // No further number may follow, which makes the expected count exact and not just a minimum.
    EXPECT_EQ(c.text.find("\n" + std::to_string(c.sections + 1) + ". "), std::string::npos);
    const size_t contact = c.text.find(std::to_string(c.sections) + ". Contact\n");
    ASSERT_NE(contact, std::string::npos);
    // Searching from the contact heading on means that an address mentioned earlier in the text
    // does not satisfy the check.
    EXPECT_NE(c.text.find("help@example.com", contact), std::string::npos);
  }
  const std::string notices = libraryNoticesText();
  for (const char* library : {"Qt", "SQLite", "OpenSSL", "nlohmann-json", "curl", "ICU", "libxlsxwriter", "libzip",
                              "pugixml", "Inter", "Lucide"}) {
    EXPECT_NE(notices.find(library), std::string::npos) << library;
  }
}

}  // namespace
}  // namespace quellix::testing
