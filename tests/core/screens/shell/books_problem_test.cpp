#include "core/screens/shell/books_problem.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <fstream>

#include "core/db/errors.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/storage/books_lock.h"
#include "core/util/system_error.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

TEST(BooksProblemTest, EveryFailureToOpenTheBooksHasItsCause) {
  struct Case {
    std::exception_ptr failure;
    BooksProblemKind kind;
  };
  using db::StorageError;
  using db::StorageFault;
  const Case cases[] = {
      {std::make_exception_ptr(StorageError("full", StorageFault::full)), BooksProblemKind::diskFull},
      {std::make_exception_ptr(StorageError("ro", StorageFault::readOnly)), BooksProblemKind::folderReadOnly},
      {std::make_exception_ptr(StorageError("ro", StorageFault::readOnlyFile)), BooksProblemKind::fileReadOnly},
      {std::make_exception_ptr(StorageError("busy", StorageFault::busy)), BooksProblemKind::inUseByAnotherProgram},
      {std::make_exception_ptr(StorageError("bad", StorageFault::damaged)), BooksProblemKind::damaged},
      {std::make_exception_ptr(StorageError("new", StorageFault::newerFormat)), BooksProblemKind::newerVersion},
      {std::make_exception_ptr(StorageError("?", StorageFault::other)), BooksProblemKind::unknown},
      {std::make_exception_ptr(BooksOpenElsewhereError("held", "sock")), BooksProblemKind::openInAnotherWindow},
      {std::make_exception_ptr(BooksFolderNotSafeError("link")), BooksProblemKind::folderNotSafe},
      // Making the folders and the lock file: the system's errno.
      {std::make_exception_ptr(SystemError("mkdir", ENOSPC)), BooksProblemKind::diskFull},
      {std::make_exception_ptr(SystemError("mkdir", EROFS)), BooksProblemKind::folderReadOnly},
      {std::make_exception_ptr(SystemError("mkdir", EACCES)), BooksProblemKind::folderReadOnly},
      {std::make_exception_ptr(SystemError("mkdir", EIO)), BooksProblemKind::unknown},
      {std::make_exception_ptr(Error("anything else")), BooksProblemKind::unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(classifyBooksProblem(c.failure), c.kind);
  // The engine's codes, with the errno a failed read, write or open came with.
  EXPECT_EQ(db::storageFaultOf(SQLITE_IOERR_WRITE, ENOSPC), db::StorageFault::full);
  EXPECT_EQ(db::storageFaultOf(SQLITE_CANTOPEN, EACCES), db::StorageFault::readOnly);
  EXPECT_EQ(db::storageFaultOf(SQLITE_READONLY_DIRECTORY, 0), db::StorageFault::readOnly);
  EXPECT_EQ(db::storageFaultOf(SQLITE_CORRUPT_INDEX, 0), db::StorageFault::damaged);
  EXPECT_EQ(db::storageFaultOf(SQLITE_NOTADB, 0), db::StorageFault::damaged);
  EXPECT_EQ(db::storageFaultOf(SQLITE_BUSY_SNAPSHOT, 0), db::StorageFault::busy);
  EXPECT_EQ(db::storageFaultOf(SQLITE_IOERR_READ, EIO), db::StorageFault::other);
}

TEST(BooksProblemTest, EachCauseOffersTheWaysOutThatApply) {
  const std::unique_ptr<AppLocalizations> en = lookupAppLocalizations("en");
  const std::filesystem::path file = "/home/shop/Documents/Quellix Ledger Documents/database/u1/default.sqlite";
  const std::vector<BooksBackupChoice> backups = {
      {"/b/auto_backup_3.json", DateTime::local(2024, 6, 15, 18, 5, 42)},
      {"/b/auto_backup_2.json", DateTime::local(2024, 6, 15, 18, 5, 7)},
      {"/b/auto_backup_1.json", DateTime::local(2024, 4, 13, 9, 0)},
  };
  struct Case {
    BooksProblemKind kind;
    std::string_view sentence;
    bool tryAgain;
    bool restore;
  };
  const Case cases[] = {
      {BooksProblemKind::diskFull, en->booksDiskFull(), true, false},
      {BooksProblemKind::folderReadOnly, en->booksFolderReadOnly(), true, false},
      {BooksProblemKind::fileReadOnly, en->booksFileReadOnly(), true, false},
      {BooksProblemKind::folderNotSafe, en->booksFolderNotSafe(), true, false},
      {BooksProblemKind::inUseByAnotherProgram, en->booksInUseByAnotherProgram(), true, false},
      {BooksProblemKind::openInAnotherWindow, en->booksOpenInAnotherWindow(), true, false},
      {BooksProblemKind::damaged, en->booksDamaged(), false, true},
      {BooksProblemKind::newerVersion, en->booksNewerVersion(), false, false},
      {BooksProblemKind::unknown, en->booksNotOpenedUnknown(), true, false},
  };
  for (const Case& c : cases) {
    const BooksProblemViewModel model(c.kind, file, backups, *en);
    EXPECT_EQ(model.sentence(), c.sentence);
    EXPECT_EQ(model.canTryAgain(), c.tryAgain);
    EXPECT_EQ(model.canRestore(), c.restore);
    EXPECT_EQ(model.backups().size(), c.restore ? 3u : 0u);
    EXPECT_EQ(model.whereText(), "Your books are in " + file.string());
    EXPECT_EQ(model.booksFolder(), file.parent_path());
  }

  // Two backups of one minute read apart; in Bikram Sambat for an organisation that keeps it
  // (2024-04-13 is the first day of 2081).
  BooksProblemViewModel damaged(BooksProblemKind::damaged, file, backups, *en);
  EXPECT_EQ(damaged.title(), "Your books are damaged");
  EXPECT_EQ(damaged.backupRows(), (std::vector<std::string>{"Backup of 2024-06-15 18:05:42",
                                                            "Backup of 2024-06-15 18:05:07",
                                                            "Backup of 2024-04-13 09:00:00"}));
  damaged.setCalendar(DateType::BS);
  EXPECT_EQ(damaged.backupRows().back(), "Backup of 2081-01-01 09:00:00");

  // Trying again with the cause unchanged is answered; another cause gets a window of its own.
  BooksProblemViewModel full(BooksProblemKind::diskFull, file, {}, *en);
  full.triedAgain(BooksProblemKind::fileReadOnly);
  EXPECT_FALSE(full.triedAgainText().has_value());
  full.triedAgain(BooksProblemKind::diskFull);
  EXPECT_EQ(full.triedAgainText(), std::string(en->booksProblemStillThere()));
  BooksProblemViewModel refused(BooksProblemKind::damaged, file, backups, *en);
  refused.restoreFailed("This backup belongs to a different account.");
  EXPECT_EQ(refused.restoreError(), "The backup could not be restored: This backup belongs to a different account.");

  // In the person's language.
  const std::unique_ptr<AppLocalizations> ne = lookupAppLocalizations("ne");
  const BooksProblemViewModel nepali(BooksProblemKind::diskFull, file, {}, *ne);
  EXPECT_EQ(nepali.sentence(), ne->booksDiskFull());
  EXPECT_NE(nepali.sentence(), en->booksDiskFull());
  EXPECT_EQ(nepali.title(), ne->booksNotOpenedTitle());
}

// The file and its folder name what stops writes. The owner's write bit is what is looked at as
// well as what the system allows, so this holds for an administrator too, whom no bit stops.
TEST(BooksProblemTest, AFileOrFolderThatMayNotBeWrittenIsNamed) {
  testing::TempDir dir;
  const std::filesystem::path folder = dir.path() / "books";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "default.sqlite";
  std::ofstream(file) << "x";
  using std::filesystem::perms;
  auto set = [](const std::filesystem::path& path, perms mode) { std::filesystem::permissions(path, mode); };
  EXPECT_EQ(db::writeFaultOfFiles(file.string()), db::StorageFault::other);

  set(file, perms::owner_read);
  EXPECT_EQ(db::writeFaultOfFiles(file.string()), db::StorageFault::readOnlyFile);
  set(file, perms::owner_read | perms::owner_write);
  std::ofstream(file.string() + "-wal") << "";
  set(file.string() + "-wal", perms::owner_read);
  EXPECT_EQ(db::writeFaultOfFiles(file.string()), db::StorageFault::readOnlyFile);
  std::filesystem::remove(file.string() + "-wal");

  // A folder that takes no new files (SQLite could not make the log).
  set(folder, perms::owner_read | perms::owner_exec);
  EXPECT_EQ(db::writeFaultOfFiles(file.string()), db::StorageFault::readOnly);
  set(folder, perms::owner_all);
  EXPECT_EQ(db::writeFaultOfFiles(file.string()), db::StorageFault::other);
}

TEST(BooksProblemTest, TheAutomaticBackupsAreOfferedNewestFirst) {
  testing::TempDir dir;
  const std::filesystem::path older = dir.path() / "auto_backup_2024-06-14T09-00-00.000.json";
  const std::filesystem::path newer = dir.path() / "local_backup_2024-06-15T18-05-00.000.json";
  std::ofstream(older) << "{}";
  std::ofstream(newer) << "{}";
  std::ofstream(dir.path() / "quellix_backup_1718000000000.json") << "{}";
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(older, now - std::chrono::hours(30));
  std::filesystem::last_write_time(newer, now - std::chrono::hours(2));

  const std::vector<BooksBackupChoice> choices = automaticBackupsIn(dir.path());
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].file, newer);
  EXPECT_EQ(choices[1].file, older);
  EXPECT_TRUE(choices[0].madeAt.isAfter(choices[1].madeAt));
  EXPECT_TRUE(automaticBackupsIn(dir.path() / "missing").empty());
}

}  // namespace
}  // namespace quellix
