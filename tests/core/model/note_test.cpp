#include "core/model/note.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quellix {
namespace {

Json minimalNote() {
  return parseJson(R"({"orgId":"o-1","content":"Buy paper","date":"2024-01-01T00:00:00.000",
                       "createdAt":"2024-01-01T00:00:00.000","updatedAt":"2024-01-01T00:00:00.000"})");
}

TEST(NoteTest, JsonDefaultsDifferFromTheConstructor) {
  const Note created;
  EXPECT_EQ(created.syncStatus, 1);
  EXPECT_FALSE(created.isPinned);

  const Note restored = Note::fromJson(minimalNote());
  EXPECT_EQ(restored.colorValue, 4294967295);  // opaque white
  EXPECT_EQ(restored.syncStatus, 0);           // in step with the server until saved again
  EXPECT_FALSE(restored.isPinned);
  EXPECT_FALSE(restored.isDeleted);
  EXPECT_EQ(restored.syncId, std::nullopt);
  EXPECT_EQ(restored.id, db::kAutoIncrement);

  Json withId = minimalNote();
  withId["id"] = 12;
  EXPECT_EQ(Note::fromJson(withId).id, 12);
  EXPECT_EQ(Note::fromJson(withId).toJson().begin().key(), "id");

  const struct {
    const char* key;
    Json value;
  } bad[] = {{"colorValue", 4294967295.0}, {"syncStatus", 1.5},   {"id", "12"}, {"isPinned", 1}, {"syncId", 5},
             {"content", nullptr},         {"date", "01/01/2024"}};
  for (const auto& b : bad) {
    Json json = minimalNote();
    json[b.key] = b.value;
    EXPECT_THROW(Note::fromJson(json), Error) << b.key;
  }
}

class NoteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { db_ = db::Database::open((dir_ / "n.db").string(), {Note::schema()}, nullptr); }

  Note note(const std::string& content, int day, const std::string& syncId) {
    Note n;
    n.orgId = "o-1";
    n.content = content;
    n.date = n.createdAt = n.updatedAt = DateTime::local(2024, 1, day);
    n.colorValue = 0xFF00FF00;
    n.syncId = syncId;
    return n;
  }
  std::vector<std::string> contents(const std::vector<Note>& notes) {
    std::vector<std::string> out;
    for (const auto& n : notes) out.push_back(n.content);
    return out;
  }

  testing::TempDir dir_;
  std::unique_ptr<db::Database> db_;
};

TEST_F(NoteStoreTest, ListUploadAndDownloadQueries) {
  auto notes = db_->collection<Note>();
  Note older = note("older", 1, "s-1");
  Note pinned = note("pinned", 2, "s-2");
  pinned.isPinned = true;
  Note newest = note("newest", 3, "s-3");
  Note deleted = note("deleted", 4, "s-4");
  deleted.isDeleted = true;
  Note uploaded = note("uploaded", 5, "s-5");
  uploaded.syncStatus = 0;
  db_->write([&] {
    for (Note* n : {&older, &pinned, &newest, &deleted, &uploaded}) notes.put(*n);
  });

  EXPECT_EQ(contents(notes.filter().orgIdEqualTo("o-1").isDeletedEqualTo().sortByCreatedAtDesc().findAll()),
            (std::vector<std::string>{"uploaded", "newest", "pinned", "older"}));
  EXPECT_EQ(contents(notes.filter().syncStatusEqualTo().findAll()),
            (std::vector<std::string>{"older", "pinned", "newest", "deleted"}));  // tombstones go up too
  EXPECT_EQ(notes.filter().syncIdEqualTo("s-3").findFirst()->content, "newest");
  EXPECT_FALSE(notes.filter().syncIdEqualTo("S-3").findFirst());
  EXPECT_EQ(notes.filter().orgIdEqualTo("O-1").count(), 0);
}

TEST_F(NoteStoreTest, SecondNoteWithAStoredSyncIdFails) {
  auto notes = db_->collection<Note>();
  Note first = note("first", 1, "s-1");
  db_->write([&] { notes.put(first); });
  Note copy = note("copy", 2, "s-1");
  EXPECT_ANY_THROW(db_->write([&] { notes.put(copy); }));
  EXPECT_EQ(notes.count(), 1);
  EXPECT_EQ(notes.get(first.id)->content, "first");
}

TEST_F(NoteStoreTest, MissingStoredValuesReadByTheGeneralRules) {
  auto notes = db_->collection<Note>();
  Note n = note("x", 1, "s-1");
  db_->write([&] { notes.put(n); });
  db_->exec("UPDATE \"Note\" SET \"syncStatus\" = NULL, \"colorValue\" = NULL, \"isPinned\" = NULL");
  const Note read = *notes.get(n.id);
  EXPECT_EQ(read.syncStatus, db::kAutoIncrement);  // not the constructor's 1
  EXPECT_EQ(read.colorValue, db::kAutoIncrement);
  EXPECT_FALSE(read.isPinned);
}

}  // namespace
}  // namespace quellix
