#include <gtest/gtest.h>

#include <fstream>

#include "core/state/state.h"
#include "core/storage/note_providers.h"
#include "core/storage/note_service.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

using testing::StorageFixture;

class NotesTest : public ::testing::Test {
 protected:
  StorageFixture fixture;
  NoteService notes{fixture.db(), fixture.clock()};

  Note note(const std::string& content, DateTime createdAt, const std::string& orgId = "") {
    Note n;
    n.orgId = orgId.empty() ? fixture.orgId() : orgId;
    n.content = content;
    n.date = n.createdAt = createdAt;
    return n;
  }
  static std::vector<std::string> contents(const std::vector<Note>& list) {
    std::vector<std::string> out;
    for (const Note& n : list) out.push_back(n.content);
    return out;
  }
};

TEST_F(NotesTest, SavingMarksTheNoteAndKeepsItsSyncKey) {
  Note n = note("Call the supplier", DateTime::local(2024, 6, 1));
  n.syncId = "";
  n.syncStatus = 0;
  notes.saveNote(n);
  ASSERT_TRUE(n.syncId && n.syncId->size() == 36) << n.syncId.value_or("(none)");
  const std::string key = *n.syncId;
  auto stored = fixture.db().collection<Note>().get(n.id);
  EXPECT_EQ(stored->syncStatus, 1);
  EXPECT_EQ(stored->updatedAt, fixture.clock().now());
  EXPECT_EQ(stored->createdAt, DateTime::local(2024, 6, 1));

  stored->syncStatus = 0;
  fixture.clock().advanceMilliseconds(1000);
  notes.saveNote(*stored);
  stored = fixture.db().collection<Note>().get(n.id);
  EXPECT_EQ(stored->syncId, key);
  EXPECT_EQ(stored->syncStatus, 1);
  EXPECT_EQ(fixture.db().collection<Note>().count(), 1);
}

TEST_F(NotesTest, LiveListHidesTombstonesAndOtherOrganisations) {
  std::vector<std::vector<std::string>> seen;
  Subscription watch =
      notes.watchNotes(fixture.orgId(), [&](std::vector<Note> list) { seen.push_back(contents(list)); });
  ASSERT_EQ(seen.size(), 1u);  // at once, even when empty
  EXPECT_TRUE(seen.back().empty());

  Note older = note("older", DateTime::local(2024, 6, 1));
  Note newer = note("newer", DateTime::local(2024, 6, 2));
  Note elsewhere = note("elsewhere", DateTime::local(2024, 6, 3), "other-org");
  notes.saveNote(older);
  notes.saveNote(newer);
  notes.saveNote(elsewhere);
  fixture.scheduler().runPending();
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"newer", "older"}));

  notes.deleteNote(newer.id);
  notes.deleteNote(987654);  // unknown: nothing happens
  fixture.scheduler().runPending();
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"older"}));
  const auto tombstone = fixture.db().collection<Note>().get(newer.id);
  ASSERT_TRUE(tombstone);
  EXPECT_TRUE(tombstone->isDeleted);
  EXPECT_EQ(tombstone->syncStatus, 1);
  EXPECT_EQ(fixture.db().collection<Note>().count(), 3);
}

TEST_F(NotesTest, ProvidersFollowTheOpenDatabase) {
  ProviderContainer container({localStorageServiceProvider.overrideWithValue(fixture.servicePtr())});
  std::vector<size_t> sizes;
  Subscription s = container.listen(
      notesProvider(fixture.orgId()),
      [&](const AsyncValue<std::vector<Note>>& v) {
        if (const auto* list = v.valueOrNull()) sizes.push_back(list->size());
      },
      true);
  ASSERT_EQ(sizes, std::vector<size_t>{0});
  Note n = note("hello", DateTime::local(2024, 6, 1));
  container.read(noteServiceProvider)->saveNote(n);
  fixture.scheduler().runPending();
  EXPECT_EQ(sizes.back(), 1u);

  TrackingOrder order;
  order.partyName = "Sita";
  fixture.service().saveTrackingOrder(order);
  fixture.scheduler().runPending();
  EXPECT_EQ(container.read(trackingOrdersProvider).value().size(), 1u);

  fixture.service().init(std::string("someone-else"));
  fixture.scheduler().runPending();
  EXPECT_EQ(sizes.back(), 0u);
  EXPECT_TRUE(container.read(trackingOrdersProvider).value().empty());
}

TEST(TrackingOrderStoreTest, AllOrdersNewestFirstTombstonesIncludedAndLive) {
  StorageFixture fixture;
  auto& service = fixture.service();
  std::vector<std::vector<std::string>> seen;
  Subscription watch = service.watchTrackingOrders([&](std::vector<TrackingOrder> list) {
    std::vector<std::string> names;
    for (const auto& o : list) names.push_back(o.partyName);
    seen.push_back(names);
  });
  ASSERT_EQ(seen.size(), 1u);

  auto order = [&](const std::string& party, DateTime date, std::optional<std::string> orgId, bool deleted) {
    TrackingOrder o;
    o.partyName = party;
    o.date = date;
    o.orgId = std::move(orgId);
    o.isDeleted = deleted;
    o.syncStatus = 0;
    o.items = {TrackingOrderItem{std::string("Curd"), 2, std::nullopt}};
    service.saveTrackingOrder(o);
    return o;
  };
  order("old", DateTime::local(2024, 1, 1), fixture.orgId(), false);
  TrackingOrder saved = order("new", DateTime::local(2024, 3, 1), std::string("another-org"), true);
  order("none", DateTime::local(2024, 2, 1), std::nullopt, false);
  fixture.scheduler().runPending();
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"new", "none", "old"}));

  // Stored as given: the caller's markers are not touched.
  const auto stored = fixture.db().collection<TrackingOrder>().get(saved.id);
  EXPECT_EQ(stored->syncStatus, 0);
  EXPECT_EQ(stored->items.size(), 1u);
  saved.partyName = "renamed";
  service.saveTrackingOrder(saved);
  EXPECT_EQ(service.getTrackingOrders().size(), 3u);
  EXPECT_EQ(service.getTrackingOrders().front().partyName, "renamed");
}

}  // namespace
}  // namespace quellix
