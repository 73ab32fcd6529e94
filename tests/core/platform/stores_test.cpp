#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "core/platform/faulty_file_system.h"
#include "core/platform/file_preferences.h"
#include "core/platform/file_secure_store.h"
#include "core/platform/memory_preferences.h"
#include "core/platform/memory_secure_store.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/util/error.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

namespace fs = std::filesystem;

uint32_t storeFileModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The typed behaviour every Preferences shares, checked on both implementations.
void checkTypedValues(Preferences& prefs) {
  prefs.setString("app_locale", "ne");
  prefs.setInt("reminder_hour", 9);
  prefs.setInt("last_profile_id", -42);
  prefs.setBool("notifications_enabled", false);
  prefs.setDouble("zoom", 1.25);
  prefs.setDouble("whole", 2.0);
  EXPECT_EQ(prefs.getString("app_locale"), "ne");
  EXPECT_EQ(prefs.getInt("reminder_hour"), 9);
  EXPECT_EQ(prefs.getInt("last_profile_id"), -42);
  EXPECT_EQ(prefs.getBool("notifications_enabled"), false);
  EXPECT_EQ(prefs.getDouble("zoom"), 1.25);
  EXPECT_EQ(prefs.getDouble("whole"), 2.0);
  EXPECT_EQ(prefs.getDouble("reminder_hour"), 9.0) << "a whole number reads as a real one";
  // Another type, or no value, reads as none.
  EXPECT_EQ(prefs.getInt("app_locale"), std::nullopt);
  EXPECT_EQ(prefs.getString("reminder_hour"), std::nullopt);
  EXPECT_EQ(prefs.getBool("reminder_hour"), std::nullopt);
  EXPECT_EQ(prefs.getInt("zoom"), std::nullopt);
  EXPECT_EQ(prefs.getString("missing"), std::nullopt);
  EXPECT_THROW(prefs.setDouble("bad", std::nan("")), Error);
  EXPECT_THROW(prefs.setDouble("bad", std::numeric_limits<double>::infinity()), Error);
  EXPECT_FALSE(prefs.contains("bad"));
  prefs.remove("zoom");
  prefs.remove("never-set");
  EXPECT_FALSE(prefs.contains("zoom"));
}

TEST(PreferencesTest, MemoryFakeKeepsTypes) {
  MemoryPreferences prefs;
  checkTypedValues(prefs);
  prefs.setFailing(true);
  EXPECT_THROW(prefs.setString("app_locale", "en"), Error);
  EXPECT_EQ(prefs.getString("app_locale"), "ne");
}

class FilePreferencesTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  UserFolders folders = UserFolders::underRoot(dir.path());
  PosixFileSystem files;
  fs::path file = FilePreferences::defaultFile(folders);
};

TEST_F(FilePreferencesTest, RoundTripsThroughThePrivateFile) {
  EXPECT_EQ(file, dir / "config" / "Quellix Ledger" / "preferences.json");
  {
    FilePreferences prefs(files, file);
    checkTypedValues(prefs);
  }
  EXPECT_EQ(storeFileModeOf(file), 0600u);
  FilePreferences reopened(files, file);
  EXPECT_FALSE(reopened.wasDamaged());
  EXPECT_EQ(reopened.getString("app_locale"), "ne");
  EXPECT_EQ(reopened.getInt("last_profile_id"), -42);
  EXPECT_EQ(reopened.getBool("notifications_enabled"), false);
  EXPECT_EQ(reopened.getDouble("whole"), 2.0);
  EXPECT_EQ(reopened.getInt("whole"), std::nullopt) << "a real number stays real after a reload";
  EXPECT_FALSE(reopened.contains("zoom"));
}

TEST_F(FilePreferencesTest, ADamagedFileReadsEmptyAndStaysUntilTheNextWrite) {
  files.writeFileAtomically(file, "{\"app_locale\": \"ne\", \"reminder_h");
  FilePreferences prefs(files, file);
  EXPECT_TRUE(prefs.wasDamaged());
  EXPECT_EQ(prefs.getString("app_locale"), std::nullopt);
  EXPECT_EQ(files.readFile(file), "{\"app_locale\": \"ne\", \"reminder_h");
  prefs.setString("app_theme_mode", "dark");
  FilePreferences reopened(files, file);
  EXPECT_FALSE(reopened.wasDamaged());
  EXPECT_EQ(reopened.getString("app_theme_mode"), "dark");

  files.writeFileAtomically(file, "[1, 2]");
  EXPECT_TRUE(FilePreferences(files, file).wasDamaged()) << "JSON that is not an object is damaged too";
}

TEST_F(FilePreferencesTest, AFailedWriteChangesNeitherFileNorMemory) {
  FaultyFileSystem faulty(files);
  FilePreferences prefs(faulty, file);
  prefs.setString("app_locale", "ne");
  faulty.failWritesAfter(10);
  EXPECT_THROW(prefs.setString("app_locale", "es"), Error);
  EXPECT_THROW(prefs.remove("app_locale"), Error);
  EXPECT_EQ(prefs.getString("app_locale"), "ne");
  faulty.clearFaults();
  EXPECT_EQ(FilePreferences(files, file).getString("app_locale"), "ne");
}

TEST(MemorySecureStoreTest, ReadsWritesRemovesAndFailsOnRequest) {
  MemorySecureStore store;
  EXPECT_EQ(store.read("oftwimc_rmpxac_pup472_ynb_f9"), std::nullopt);
  store.write("pin_fail_user-1", "3");
  EXPECT_EQ(store.read("pin_fail_user-1"), "3");
  store.remove("pin_fail_user-1");
  store.remove("pin_fail_user-1");
  EXPECT_EQ(store.read("pin_fail_user-1"), std::nullopt);
  store.setFailWrites(true);
  EXPECT_THROW(store.write("k", "v"), Error);
  store.setFailReads(true);
  EXPECT_THROW(store.read("k"), Error);
}

class FileSecureStoreTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  UserFolders folders = UserFolders::underRoot(dir.path());
  PosixFileSystem files;
  fs::path file = FileSecureStore::defaultFile(folders);
};

TEST_F(FileSecureStoreTest, KeepsSecretsInAFileOnlyTheUserCanRead) {
  {
    FileSecureStore store(files, file);
    store.write("oftwimc_rmpxac_pup472_ynb_f9", "c2VjcmV0");
    store.write("pin_lock_until_user-1", "2024-01-01T09:00:00.000");
    store.remove("pin_lock_until_user-1");
  }
  EXPECT_EQ(file, dir / "data" / "Quellix Ledger" / "secrets.json");
  EXPECT_EQ(storeFileModeOf(file), 0600u);
  EXPECT_EQ(storeFileModeOf(file.parent_path()), 0700u);
  FileSecureStore reopened(files, file);
  EXPECT_EQ(reopened.read("oftwimc_rmpxac_pup472_ynb_f9"), "c2VjcmV0");
  EXPECT_EQ(reopened.read("pin_lock_until_user-1"), std::nullopt);
}

TEST_F(FileSecureStoreTest, ADamagedFileIsKeptAsideBeforeItIsReplaced) {
  files.writeFileAtomically(file, "{\"oftwimc_rmpxac_pup472_ynb_f9\": \"c2Vj");
  FileSecureStore store(files, file);
  EXPECT_TRUE(store.wasDamaged());
  EXPECT_EQ(store.read("oftwimc_rmpxac_pup472_ynb_f9"), std::nullopt);
  store.write("pin_fail_user-1", "1");
  store.write("pin_fail_user-1", "2");
  fs::path aside = file;
  aside += ".damaged";
  EXPECT_EQ(files.readFile(aside), "{\"oftwimc_rmpxac_pup472_ynb_f9\": \"c2Vj");
  EXPECT_EQ(FileSecureStore(files, file).read("pin_fail_user-1"), "2");
}

TEST_F(FileSecureStoreTest, AFailedWriteKeepsTheOldSecret) {
  FaultyFileSystem faulty(files);
  FileSecureStore store(faulty, file);
  store.write("oftwimc_rmpxac_pup472_ynb_f9", "old");
  faulty.failRenames(true);
  EXPECT_THROW(store.write("oftwimc_rmpxac_pup472_ynb_f9", "new"), Error);
  EXPECT_EQ(store.read("oftwimc_rmpxac_pup472_ynb_f9"), "old");
  EXPECT_EQ(FileSecureStore(files, file).read("oftwimc_rmpxac_pup472_ynb_f9"), "old");
}

}  // namespace
}  // namespace quellix
