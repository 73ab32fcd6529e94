#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/db/wal_checkpointer.h"
#include "widget_fixture.h"

namespace quellix::db::testing {
namespace {

// Small commits that fill the log have it copied back into the database file while the
// database stays open, by the checkpointer's thread: no commit pays for the copy, and none of
// them is lost.
TEST(WalCheckpointTest, AFullLogIsCopiedBackWhileTheDatabaseStaysOpen) {
  WidgetStore store;
  auto widgets = store.widgets();
  const auto fileSize = [&] { return std::filesystem::file_size(store.path()); };
  const auto sizeBefore = fileSize();
  constexpr int kWidgets = 1500;  // some 4,500 pages of log, several checkpoints' worth
  for (int i = 0; i < kWidgets; ++i) {
    Widget w = WidgetStore::make("widget " + std::to_string(i));
    w.code = std::to_string(i) + std::string(3000, 'x');  // unique in its organisation
    store.db().write([&] { widgets.put(w); });
  }
  // SQLite's own checkpoint on commit is off: only the thread can have grown the file.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (fileSize() < sizeBefore + 2'000'000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(fileSize(), sizeBefore + 2'000'000);
  EXPECT_EQ(widgets.count(), kWidgets);

  store.reopen();
  EXPECT_EQ(store.widgets().count(), kWidgets);
  EXPECT_EQ(store.widgets().get(kWidgets)->code, std::to_string(kWidgets - 1) + std::string(3000, 'x'));
}

// A commit copies the log back itself only when the thread fell behind: the log was long at the
// commit before as well. One large transaction leaves the copy to the thread.
TEST(WalCheckpointTest, ACommitCheckpointsItselfOnlyWhenTheLogStaysLong) {
  constexpr int kAsk = WalCheckpointer::kPagesBeforeCheckpoint;
  constexpr int kLong = WalCheckpointer::kPagesBeforeCommitCheckpoints;
  struct Case {
    const char* what;
    std::vector<int> pages;  // the log's length after each commit
    std::vector<bool> itself;
  };
  const std::vector<Case> cases = {
      {"short logs", {10, kAsk - 1, 0}, {false, false, false}},
      {"one large transaction, then small ones", {10 * kLong, 5, 8}, {false, false, false}},
      {"a log that keeps growing", {kAsk, kLong - 1, kLong, kLong + 5, kLong + 9}, {false, false, false, true, true}},
      {"a long log started over in between", {kLong, 3, kLong * 2}, {false, false, false}},
  };
  for (const Case& c : cases) {
    WalCheckpointer checkpointer((std::filesystem::temp_directory_path() / "no-such-folder" / "books.sqlite").string());
    for (size_t i = 0; i < c.pages.size(); ++i) {
      EXPECT_EQ(checkpointer.logGrew(c.pages[i]), c.itself[i]) << c.what << ", commit " << i + 1;
    }
  }
}

}  // namespace
}  // namespace quellix::db::testing
