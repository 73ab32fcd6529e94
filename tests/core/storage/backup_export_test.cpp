#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "backup_test_support.h"
#include "core/storage/backup_crypto.h"

namespace quellix {
namespace {

using testing::BackupFixture;

const char* const kArrays[] = {
    "organizations",     "profiles",       "accountGroups", "ledgers",      "journalEntries", "products",
    "productCategories", "vendors",        "customers",     "stockEntries", "invoices",       "notes",
    "teamMembers",       "trackingOrders", "expenses",      "vouchers",     "employees",      "payrollEntries"};

uint32_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST(BackupExportTest, EmptyDatabaseGivesTheHeaderAndEighteenEmptyArrays) {
  BackupFixture f;
  f.service().clearAllData();
  f.storage().clock().set(DateTime::utc(2025, 1, 1));
  const auto exported = f.exportNow();
  ASSERT_FALSE(exported.error) << exported.message();
  EXPECT_EQ(exported.file, f.backupsDir() / "quellix_backup_1735689600000.json");

  std::string expected = "{\"version\":1,\"timestamp\":\"" + DateTime::utc(2025, 1, 1).toLocal().toIso8601() +
                         "\",\"exportedForUserId\":\"u1\"";
  for (const char* key : kArrays) expected += std::string(",\"") + key + "\":[]";
  expected += "}";
  EXPECT_EQ(f.storage().fileSystem().readFile(exported.file), expected);
  EXPECT_EQ(modeOf(exported.file), 0600u);
  EXPECT_EQ(modeOf(f.backupsDir()), 0700u);
}

TEST(BackupExportTest, EveryRowIsWrittenInIdOrderWithTheDocumentsKeyOrder) {
  BackupFixture f;
  f.populate();
  const auto exported = f.exportNow();
  ASSERT_FALSE(exported.error) << exported.message();
  const Json doc = parseJson(f.storage().fileSystem().readFile(exported.file));

  std::vector<std::string> keys;
  for (const auto& [key, value] : doc.items()) keys.push_back(key);
  std::vector<std::string> expected = {"version", "timestamp", "exportedForUserId"};
  expected.insert(expected.end(), std::begin(kArrays), std::end(kArrays));
  EXPECT_EQ(keys, expected);

  EXPECT_EQ(doc["timestamp"], f.storage().clock().now().toIso8601());
  EXPECT_EQ(doc["products"].size(), 2u);  // the tombstone too
  EXPECT_TRUE(doc["products"][1]["isDeleted"].get<bool>());
  EXPECT_TRUE(doc["notes"][0]["isDeleted"].get<bool>());
  EXPECT_EQ(doc["invoices"][0]["status"], "cancelled");
  EXPECT_EQ(doc["journalEntries"][0]["lines"].size(), 2u);
  EXPECT_LT(doc["ledgers"][0]["id"].get<int64_t>(), doc["ledgers"][1]["id"].get<int64_t>());
  EXPECT_FALSE(doc["organizations"][0].contains("id"));
  // Whole amounts keep their fraction so the reader sees a double.
  EXPECT_NE(f.storage().fileSystem().readFile(exported.file).find("\"amount\":100.0"), std::string::npos);
}

TEST(BackupExportTest, OwnerFallsBackToTheOpenedUserAndNobodyGivesNull) {
  BackupFixture f;
  ExportDataOptions other;
  other.userId = "u2";
  const auto forOther = f.exportNow(other);
  ASSERT_FALSE(forOther.error) << forOther.message();
  EXPECT_EQ(forOther.file.parent_path(), f.backupsDir("u2"));
  EXPECT_EQ(parseJson(f.storage().fileSystem().readFile(forOther.file))["exportedForUserId"], "u2");

  f.service().init(std::nullopt);
  const auto anonymous = f.exportNow();
  ASSERT_FALSE(anonymous.error) << anonymous.message();
  EXPECT_EQ(anonymous.file.parent_path(), f.backupsDir("unauthenticated"));
  EXPECT_TRUE(parseJson(f.storage().fileSystem().readFile(anonymous.file))["exportedForUserId"].is_null());
  EXPECT_EQ(f.importNow(anonymous.file),
            "This backup is missing account ownership metadata. For safety, the app refused to import it into your "
            "account.");
}

TEST(BackupExportTest, EncryptedExportIsAnEnvelopeNamingItsOwner) {
  BackupFixture f;
  f.populate();
  ExportDataOptions options;
  options.encryptOnDisk = true;
  const auto exported = f.exportNow(options);
  ASSERT_FALSE(exported.error) << exported.message();
  const std::string text = f.storage().fileSystem().readFile(exported.file);
  EXPECT_EQ(text.find("Sita"), std::string::npos);
  const Json envelope = parseJson(text);
  std::vector<std::string> keys;
  for (const auto& [key, value] : envelope.items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"quellix_encrypted_backup", "wrapper_version", "exportedForUserId", "payload"}));
  EXPECT_EQ(envelope["exportedForUserId"], "u1");
  const Json inner = decryptBackupWrapper(f.storage().secureStore(), envelope);
  EXPECT_EQ(inner["customers"][0]["name"], "Sita");
  EXPECT_EQ(modeOf(exported.file), 0600u);
}

TEST(BackupExportTest, NonFiniteAmountsStopTheExportNamingTheRecord) {
  struct Case {
    double value;
    const char* name;
  };
  for (const Case& c : {Case{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                        Case{std::numeric_limits<double>::infinity(), "infinity"}}) {
    BackupFixture f;
    f.populate();
    Ledger broken = f.db().collection<Ledger>().filter().findAll().back();
    broken.currentBalance = c.value;
    f.db().write([&] { f.db().collection<Ledger>().put(broken); });

    const auto exported = f.exportNow();
    ASSERT_TRUE(exported.error) << c.name;
    EXPECT_EQ(exported.message(), "The backup could not be written: the \"ledgers\" record with id " +
                                      std::to_string(broken.id) +
                                      " holds a number that is not finite (field \"currentBalance\").")
        << c.name;
    EXPECT_TRUE(f.filesIn(f.backupsDir()).empty()) << c.name;
  }
}

TEST(BackupExportTest, AFailedWriteLeavesThePreviousBackupsAndNoPartialFile) {
  BackupFixture f;
  f.populate();
  const auto first = f.exportNow();
  ASSERT_FALSE(first.error);
  const std::string before = f.storage().fileSystem().readFile(first.file);

  // The same millisecond names the same file: the old one must survive a failed replacement.
  f.storage().faultyFileSystem().failWritesAfter(before.size() / 2);
  const auto sameName = f.exportNow();
  EXPECT_NE(sameName.message().find("No space is left on the device"), std::string::npos) << sameName.message();
  EXPECT_EQ(f.storage().fileSystem().readFile(first.file), before);

  f.storage().clock().advanceMilliseconds(5);
  f.storage().faultyFileSystem().failWritesAfter(before.size() / 2);
  const auto later = f.exportNow();
  EXPECT_TRUE(later.error);
  EXPECT_TRUE(later.file.empty());

  f.storage().faultyFileSystem().clearFaults();
  f.storage().faultyFileSystem().failRenames(true);
  EXPECT_TRUE(f.exportNow().error);

  EXPECT_EQ(f.filesIn(f.backupsDir()), std::vector<std::string>{first.file.filename().string()});
  EXPECT_EQ(f.storage().fileSystem().readFile(first.file), before);
}

TEST(BackupExportTest, WithoutAFileSystemTheExportFailsClearly) {
  testing::TempDir dir;
  PosixFileSystem fs;
  UserFolders folders = UserFolders::underRoot(dir.path());
  FakeClock clock;
  LocalStorageService service(AppDirectoryService(folders, fs), nullptr, clock);
  service.init(std::string("u1"));
  std::string message;
  service.exportData(
      {}, [&](std::exception_ptr error, std::filesystem::path) { message = BackupFixture::messageOf(error); });
  EXPECT_EQ(message, "Backups are not available: the database service was given no file system.");
}

}  // namespace
}  // namespace quellix
