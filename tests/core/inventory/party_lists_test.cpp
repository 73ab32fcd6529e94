#include <chrono>
#include <memory>

#include "core/inventory/party_list_providers.h"
#include "core/platform/platform_providers.h"
#include "core/state/runtime_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"
#include "party_fixture.h"

namespace quellix::testing {
namespace {

using std::chrono::milliseconds;

// The list providers over a live container; the database's notifications and the debounce
// timers share the fixture's manual scheduler.
class PartyListsTest : public PartyTest {
 protected:
  explicit PartyListsTest(bool withOrganization = true)
      : PartyTest(withOrganization),
        container_({localStorageServiceProvider.overrideWithValue(storage_.servicePtr()),
                    authServiceProvider.overrideWithValue(auth_),
                    schedulerProvider.overrideWithValue(
                        std::shared_ptr<Scheduler>(&storage_.scheduler(), [](Scheduler*) {}))}) {}

  void type(NotifierProvider<PartySearchText> provider, const std::string& text) {
    container_.notifier(provider).setState(text);
  }
  void advance(int ms) { storage_.scheduler().advance(milliseconds(ms)); }

  ProviderContainer container_;
};

TEST_F(PartyListsTest, TypingWithinTheQuietPeriodQueriesOnceWithTheWholeText) {
  addCustomer("Anand");
  addCustomer("Ananta");
  addCustomer("Bishnu");
  settle();
  std::vector<std::vector<std::string>> pages;
  std::vector<int64_t> counts;
  Subscription list = container_.listen(
      customerListProvider, [&](const AsyncValue<std::vector<Customer>>& v) { pages.push_back(names(v.value())); },
      true);
  Subscription count = container_.listen(
      customerCountProvider, [&](const AsyncValue<int64_t>& v) { counts.push_back(v.value()); }, true);
  ASSERT_EQ(pages, (std::vector<std::vector<std::string>>{{"Anand", "Ananta", "Bishnu"}}));

  for (const char* text : {"a", "an", "ana", "anan"}) {
    type(customerSearchQueryProvider, text);
    advance(100);
  }
  EXPECT_EQ(pages.size(), 1u);
  advance(299);
  EXPECT_EQ(pages.size(), 1u);
  advance(1);  // 400 ms after the last keystroke
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1], (std::vector<std::string>{"Anand", "Ananta"}));
  EXPECT_EQ(counts, (std::vector<int64_t>{3, 2}));
  advance(5000);
  EXPECT_EQ(pages.size(), 2u);

  // Blanks are trimmed away: everything is listed again.
  type(customerSearchQueryProvider, "   ");
  advance(400);
  EXPECT_EQ(pages.back(), (std::vector<std::string>{"Anand", "Ananta", "Bishnu"}));
  EXPECT_EQ(counts.back(), 3);
  // Surrounding blanks do not stop a match.
  type(customerSearchQueryProvider, "  bish ");
  advance(400);
  EXPECT_EQ(pages.back(), (std::vector<std::string>{"Bishnu"}));
}

TEST_F(PartyListsTest, ListsFollowThePageAndTheOrganisationsRows) {
  seed();
  for (int i = 0; i < 35; ++i) addCustomer("C" + std::to_string(100 + i));
  settle();
  std::vector<size_t> sizes;
  Subscription list = container_.listen(
      customerListProvider, [&](const AsyncValue<std::vector<Customer>>& v) { sizes.push_back(v.value().size()); },
      true);
  container_.notifier(customerPageProvider).setState(2);
  EXPECT_EQ(container_.read(customerListProvider).value().front().name, "C130");
  addCustomer("C999");
  settle();
  EXPECT_EQ(sizes, (std::vector<size_t>{30, 5, 6}));
  // The count does not depend on the page; a page past the end lists nothing.
  EXPECT_EQ(container_.read(customerCountProvider).value(), 36);
  container_.notifier(customerPageProvider).setState(9);
  EXPECT_TRUE(container_.read(customerListProvider).value().empty());
  EXPECT_EQ(container_.read(filteredCustomersProvider).value().size(), 36u);
}

TEST_F(PartyListsTest, ArchivingAVendorRemovesItEverywhereWithoutARefresh) {
  const Vendor gone = addVendor("Gone Traders");
  addVendor("Staying Co");
  settle();
  std::vector<std::vector<std::string>> pages;
  std::vector<int64_t> counts;
  std::vector<std::vector<std::string>> full;
  Subscription a = container_.listen(
      vendorListProvider, [&](const AsyncValue<std::vector<Vendor>>& v) { pages.push_back(names(v.value())); }, true);
  Subscription b =
      container_.listen(vendorCountProvider, [&](const AsyncValue<int64_t>& v) { counts.push_back(v.value()); }, true);
  Subscription c = container_.listen(
      filteredVendorsProvider, [&](const AsyncValue<std::vector<Vendor>>& v) { full.push_back(names(v.value())); },
      true);
  std::vector<bool> active;
  Subscription d = container_.listen(
      vendorByIdProvider(gone.id),
      [&](const AsyncValue<std::optional<Vendor>>& v) { active.push_back(v.value()->isActive); }, true);

  vendors_.deleteVendor(gone.id);
  settle();
  const std::vector<std::string> staying{"Staying Co"};
  EXPECT_EQ(pages.back(), staying);
  EXPECT_EQ(counts.back(), 1);
  EXPECT_EQ(full.back(), staying);
  EXPECT_EQ(active, (std::vector<bool>{true, false}));

  // The vendor search is debounced on its own text.
  type(vendorSearchQueryProvider, "stay");
  advance(400);
  EXPECT_EQ(pages.back(), staying);
  type(vendorSearchQueryProvider, "gone");
  advance(400);
  EXPECT_TRUE(pages.back().empty());
  EXPECT_EQ(counts.back(), 0);
}

class OrganisationlessPartyListsTest : public PartyListsTest {
 protected:
  OrganisationlessPartyListsTest() : PartyListsTest(false) {}
};

TEST_F(OrganisationlessPartyListsTest, ListsAreEmptyAndCountsZero) {
  EXPECT_TRUE(container_.read(customerListProvider).value().empty());
  EXPECT_TRUE(container_.read(vendorListProvider).value().empty());
  EXPECT_EQ(container_.read(customerCountProvider).value(), 0);
  EXPECT_EQ(container_.read(vendorCountProvider).value(), 0);
  EXPECT_TRUE(container_.read(filteredCustomersProvider).value().empty());
  EXPECT_TRUE(container_.read(filteredVendorsProvider).value().empty());
}

TEST(PartySearchArgumentTest, TrimsAndDropsEmptyText) {
  EXPECT_EQ(party_lists::searchArgument(""), std::nullopt);
  EXPECT_EQ(party_lists::searchArgument(" \t\n"), std::nullopt);
  EXPECT_EQ(party_lists::searchArgument("  ram kumar "), "ram kumar");
}

}  // namespace
}  // namespace quellix::testing
