#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "backup_test_support.h"
#include "core/db/errors.h"
#include "core/model/ledger_database.h"
#include "core/storage/books_lock.h"
#include "core/storage/local_storage_service.h"
#include "core/util/shutdown.h"
#include "support/books_fault_vfs.h"
#include "support/parties_off_their_ledgers.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `bytes` into `file` at `offset`, as a failing disk or a stray program would.
void overwrite(const std::filesystem::path& file, std::streamoff offset, const std::string& bytes) {
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(offset);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs one statement on the file with a connection of its own.
void runOn(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &handle), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
  sqlite3_close(handle);
}

// Where the page holding the root of `table` (a table or an index) starts in the file.
std::streamoff rootPageOffset(const std::filesystem::path& file, const std::string& table) {
  sqlite3* handle = nullptr;
  sqlite3_open(file.c_str(), &handle);
  auto integer = [handle](const std::string& sql, const std::string& name) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr);
    if (!name.empty()) sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const int64_t value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    return value;
  };
  const int64_t page = integer("SELECT rootpage FROM sqlite_schema WHERE name = ?", table);
  const int64_t pageSize = integer("PRAGMA page_size", "");
  sqlite3_close(handle);
  EXPECT_GT(page, 1) << table;
  return static_cast<std::streamoff>((page - 1) * pageSize);
}

class BooksOpenTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  PosixFileSystem fs;
  UserFolders folders = UserFolders::underRoot(dir.path());
  AppDirectoryService directories{folders, fs};
  FakeClock clock;

  std::unique_ptr<LocalStorageService> service() {
    return std::make_unique<LocalStorageService>(directories, nullptr, clock);
  }

  // Books of user-1 with the default organisation, closed again.
  std::filesystem::path closedBooks() {
    auto made = service();
    made->ensureInitializedWithDefaults(std::string("owner@example.com"), std::string("user-1"));
    return made->booksFile(std::string("user-1"));
  }

  // The failure opening user-1's books ends with; none when they open.
  std::optional<db::StorageFault> openFailure() {
    try {
      service()->init(std::string("user-1"));
    } catch (const db::StorageError& error) {
      return error.fault();
    }
    return std::nullopt;
  }
};

TEST_F(BooksOpenTest, BooksOfANewerFormatAreRefusedAndNeverWritten) {
  const std::filesystem::path file = closedBooks();
  runOn(file, "PRAGMA user_version = " + std::to_string(kBooksFormatVersion + 1));
  const std::string before = bytesOf(file);
  EXPECT_EQ(openFailure(), db::StorageFault::newerFormat);
  EXPECT_EQ(bytesOf(file), before);
}

TEST_F(BooksOpenTest, BooksOfAnOlderFormatAreBroughtUpToDate) {
  const std::filesystem::path file = closedBooks();
  runOn(file, "PRAGMA user_version = 0");
  auto opened = service();
  opened->init(std::string("user-1"));
  EXPECT_EQ(opened->database().formatVersion(), kBooksFormatVersion);
  EXPECT_TRUE(opened->getOrganization().has_value());
}

TEST_F(BooksOpenTest, DamageIsRecognisedWhenTheBooksOpenAndTheFileIsLeftAsItIs) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> damage;
  };
  const Case cases[] = {
      {"a zeroed header", [](const std::filesystem::path& file) { overwrite(file, 0, std::string(100, '\0')); }},
      {"a page of a table overwritten",
       [](const std::filesystem::path& file) {
         overwrite(file, rootPageOffset(file, "Organization"), std::string(512, '\x5a'));
       }},
      {"a page of an index overwritten",
       [](const std::filesystem::path& file) {
         overwrite(file, rootPageOffset(file, "StockEntry_date"), std::string(512, '\xff'));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path file = closedBooks();
    c.damage(file);
    const std::string before = bytesOf(file);
    EXPECT_EQ(openFailure(), db::StorageFault::damaged);
    EXPECT_EQ(bytesOf(file), before);
    std::filesystem::remove(file);
  }
}

TEST_F(BooksOpenTest, WhatWorkCutShortLeftIsRemovedAtTheFirstOpen) {
  const std::filesystem::path booksFolder = directories.getDatabaseDir(std::string("user-1"));
  const std::filesystem::path backups = directories.getBackupsDir(std::string("user-1"));
  // A killed restore's staging folder (named for a process that may since have been given to
  // another program), a killed export's temporary file; beside them what must stay.
  const std::filesystem::path staging = booksFolder / (".quellix-restore-" + std::to_string(::getpid()) + "-a1b2c3");
  std::filesystem::create_directories(staging);
  std::ofstream(staging / "records.db") << "records";
  const std::filesystem::path temporary = backups / ".quellix_backup_1718000000000.json.tmp-Xy12Zq";
  std::ofstream(temporary) << "{\"version\":";
  const std::filesystem::path backup = backups / "quellix_backup_1718000000000.json";
  const std::filesystem::path automatic = backups / "auto_backup_2024-06-15T10-30-00.000.json";
  std::ofstream(backup) << "{}";
  std::ofstream(automatic) << "{}";

  auto opened = service();
  opened->init(std::string("user-1"));
  EXPECT_FALSE(std::filesystem::exists(staging));
  EXPECT_FALSE(std::filesystem::exists(temporary));
  EXPECT_TRUE(std::filesystem::exists(backup));
  EXPECT_TRUE(std::filesystem::exists(automatic));
}

TEST_F(BooksOpenTest, BooksAreHeldByOneProgramAtATime) {
  auto first = service();
  first->setLockHolder("/run/user/1000/quellix-ledger.sock");
  first->init(std::string("user-1"));

  auto second = service();
  try {
    second->init(std::string("user-1"));
    FAIL() << "the books held by the first were opened again";
  } catch (const BooksOpenElsewhereError& error) {
    EXPECT_EQ(error.holder(), "/run/user/1000/quellix-ledger.sock");
  }
  EXPECT_FALSE(second->isOpen());
  // Other books are free; the first lets go of its books when it opens others.
  second->init(std::string("user-2"));
  first->init(std::nullopt);
  EXPECT_NO_THROW(second->init(std::string("user-1")));
  EXPECT_TRUE(second->isOpen());
}

TEST_F(BooksOpenTest, ARemovedLockFileLetsNoSecondCopyIn) {
  auto first = service();
  first->init(std::string("user-1"));
  const std::filesystem::path folder = directories.getDatabaseDir(std::string("user-1"));
  std::filesystem::remove(folder / BooksLock::kFileName);
  EXPECT_THROW(service()->init(std::string("user-1")), BooksOpenElsewhereError);
  EXPECT_THROW(BooksLock(folder, ""), BooksOpenElsewhereError);
}

TEST_F(BooksOpenTest, ALockFileThatIsALinkIsRefusedAndWhatItPointsAtIsLeftAlone) {
  const std::filesystem::path folder = directories.getDatabaseDir(std::string("user-1"));
  const std::filesystem::path ours = dir.path() / "notes.txt";
  std::ofstream(ours) << "what another user wanted overwritten\n";
  std::filesystem::create_symlink(ours, folder / BooksLock::kFileName);
  EXPECT_THROW(service()->init(std::string("user-1")), BooksFolderNotSafeError);
  EXPECT_EQ(bytesOf(ours), "what another user wanted overwritten\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "default.sqlite"));
}

TEST_F(BooksOpenTest, ABooksFolderOfAnotherUserIsRefusedUntouched) {
  // A folder some other user owns: made so here when we may (as an administrator), else one the
  // system owns.
  std::filesystem::path folder = "/";
  if (::geteuid() == 0) {
    folder = directories.getDatabaseDir(std::string("user-1"));
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  }
  ASSERT_NE(std::filesystem::status(folder).type(), std::filesystem::file_type::not_found);
  EXPECT_THROW(BooksLock(folder, "holder"), BooksFolderNotSafeError);
  EXPECT_FALSE(std::filesystem::exists(folder / BooksLock::kFileName));
  if (::geteuid() == 0) {
    EXPECT_THROW(service()->init(std::string("user-1")), BooksFolderNotSafeError);
  }
}

// A read-only file at the start names its cause, not "something went wrong". As an administrator
// no bit stops the open, so the cause is asked of the file the way a failed open asks it.
TEST_F(BooksOpenTest, AReadOnlyBooksFileNamesItsCause) {
  const std::filesystem::path file = closedBooks();
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  if (::geteuid() != 0) {
    EXPECT_EQ(openFailure(), db::StorageFault::readOnlyFile);
  }
  EXPECT_EQ(db::writeFaultOfFiles(file.string()), db::StorageFault::readOnlyFile);
}

// What SQLite says of a file opened only for reading, or of a log it could not make, names no
// cause; the file and the folder then do. The faults stand in for what the system refuses to all
// but an administrator.
TEST_F(BooksOpenTest, AFileOrFolderThatCannotBeWrittenNamesItsCauseWhenTheEngineCannot) {
  using std::filesystem::perms;
  const std::filesystem::path file = closedBooks();
  const std::filesystem::path folder = file.parent_path();
  {
    std::filesystem::permissions(file, perms::owner_read);
    testing::BooksFaultVfs readOnly(testing::BooksFaultVfs::Fault::readOnlyFile);
    EXPECT_EQ(openFailure(), db::StorageFault::readOnlyFile);
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write);
  }
  {
    std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec);
    testing::BooksFaultVfs noLog(testing::BooksFaultVfs::Fault::logNotMade);
    EXPECT_EQ(openFailure(), db::StorageFault::readOnly);
    std::filesystem::permissions(folder, perms::owner_all);
  }
  // Neither: SQLite's silence stays a failure without a named cause.
  testing::BooksFaultVfs noLog(testing::BooksFaultVfs::Fault::logNotMade);
  EXPECT_EQ(openFailure(), db::StorageFault::other);
}

// Books past the size checked at opening: what the start writes before the check (a mark, a sale)
// stays in the log, and damage found by the check leaves the file as it was, after leaving too.
TEST_F(BooksOpenTest, DamageFoundInLargeBooksLeavesTheFileAsItWasFound) {
  const std::filesystem::path file = closedBooks();
  runOn(file, "CREATE TABLE padding (x BLOB); INSERT INTO padding VALUES (zeroblob(" +
                  std::to_string(LocalStorageService::kCheckAtOpenBytes + 4096) + "))");
  overwrite(file, rootPageOffset(file, "Organization"), std::string(512, '\x5a'));
  const std::string found = bytesOf(file);
  {
    auto opened = service();
    opened->init(std::string("user-1"));
    ASSERT_TRUE(opened->intactUnchecked());
    opened->database().setMark("unfinishedBackup", 1);
    UserProfile profile;
    profile.userId = "cashier-2";
    profile.name = "Cashier";
    opened->saveUserProfile(profile);

    std::exception_ptr failure;
    opened->checkIntactInBackground([&](std::exception_ptr error) { failure = error; });
    try {
      std::rethrow_exception(failure);
    } catch (const db::StorageError& error) {
      EXPECT_EQ(error.fault(), db::StorageFault::damaged);
    }
    // Nothing more is written to it.
    EXPECT_THROW(opened->saveUserProfile(profile), db::StorageError);
    EXPECT_TRUE(opened->booksFileAsFound());
  }
  EXPECT_TRUE(bytesOf(file) == found) << "the damaged file was written to";
  EXPECT_TRUE(std::filesystem::exists(file.string() + "-wal"));
  db::forgetDamage(file.string());
}

// Damage met by a read while the books are open (checked sound at the start): nothing written
// after it reaches the file, and leaving does not copy the log back into it.
TEST_F(BooksOpenTest, DamageMetWhileOpenStopsEveryWriteToTheFile) {
  const std::filesystem::path file = closedBooks();
  {
    auto opened = service();
    opened->init(std::string("user-1"));
    UserProfile profile;
    profile.userId = "cashier-2";
    profile.name = "Cashier";
    opened->saveUserProfile(profile);  // a sale's worth in the log
    const std::string found = bytesOf(file);
    // What a statement meeting a malformed page does, on whichever thread.
    db::noteDamaged(file.string());
    EXPECT_TRUE(db::knownDamaged(file.string()));
    EXPECT_THROW(opened->saveUserProfile(profile), db::StorageError);
    opened.reset();
    EXPECT_TRUE(bytesOf(file) == found) << "the damaged file was written to";
  }
  db::forgetDamage(file.string());
}

// Leaving stops the check of large books (it only reads); the books are neither called damaged
// nor taken as sound, and the next start checks again.
TEST_F(BooksOpenTest, LeavingStopsTheCheckOfLargeBooks) {
  const std::filesystem::path file = closedBooks();
  runOn(file, "CREATE TABLE padding (x BLOB); INSERT INTO padding VALUES (zeroblob(" +
                  std::to_string(LocalStorageService::kCheckAtOpenBytes + 4096) + "))");
  auto opened = service();
  opened->init(std::string("user-1"));
  ASSERT_TRUE(opened->intactUnchecked());
  requestShutdown();
  std::exception_ptr failure;
  opened->checkIntactInBackground([&](std::exception_ptr error) { failure = error; });
  clearShutdownForTests();
  ASSERT_TRUE(failure);
  try {
    std::rethrow_exception(failure);
  } catch (const db::StorageError& error) {
    EXPECT_EQ(error.fault(), db::StorageFault::other);
  }
  EXPECT_FALSE(db::knownDamaged(file.string()));
  EXPECT_TRUE(opened->database().checkpointsHeld());
  // Checked to the end, the books are sound and their log may go back into the file.
  opened->checkIntactInBackground([&](std::exception_ptr error) { failure = error; });
  EXPECT_FALSE(failure);
  EXPECT_FALSE(opened->database().checkpointsHeld());
}

TEST(BooksRestoreTest, DamagedBooksAreReplacedByABackupOnlyWhenTheRestoreSucceeds) {
  testing::BackupFixture fixture;
  const std::string orgId = fixture.orgId();
  // Older books, whose parties disagree with their ledgers.
  const auto parties = testing::PartiesOffTheirLedgers::put(fixture.db(), orgId);
  const std::filesystem::path backup = fixture.exportNow().file;
  ASSERT_FALSE(backup.empty());
  const std::filesystem::path file = fixture.service().booksFile(std::string("u1"));
  fixture.service().init(std::string("someone-else"));
  overwrite(file, 0, std::string(100, '\0'));
  const std::string damaged = bytesOf(file);

  auto restore = [&](const std::filesystem::path& from) {
    std::string message = "(not finished)";
    fixture.service().restoreDamagedBooks(from, std::string("u1"), [&](std::exception_ptr error) {
      message = error ? testing::BackupFixture::messageOf(error) : "";
    });
    fixture.storage().scheduler().runPending();
    return message;
  };
  auto setAside = [&] {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
      if (entry.path().filename().string().starts_with("default.sqlite.damaged-")) found.push_back(entry.path());
    }
    return found;
  };

  // A backup the restore refuses leaves the damaged file where and as it was.
  const std::filesystem::path foreign = fixture.backupsDir() / "foreign.json";
  std::ofstream(foreign) << R"({"version":1,"exportedForUserId":"another","organizations":[],"profiles":[]})";
  EXPECT_NE(restore(foreign), "");
  EXPECT_EQ(bytesOf(file), damaged);
  EXPECT_TRUE(setAside().empty());

  EXPECT_EQ(restore(backup), "");
  ASSERT_TRUE(fixture.service().isOpen());
  EXPECT_EQ(fixture.service().getOrganization()->orgId, orgId);
  // Brought to their ledgers by the restore itself, not left for the next start.
  EXPECT_EQ(parties.disagreement(fixture.service().database()), "");
  // The damaged file stays beside the restored books for whoever wants to look into it.
  const std::vector<std::filesystem::path> kept = setAside();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(bytesOf(kept.front()), damaged);
}

}  // namespace
}  // namespace quellix
