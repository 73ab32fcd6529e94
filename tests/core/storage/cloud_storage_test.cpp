#include "core/storage/cloud_storage_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "core/storage/cloud_storage_providers.h"
#include "sync_fixture.h"

namespace quellix {
namespace {

using testing::StandIn;

class CloudStorageTest : public ::testing::Test {
 protected:
  CloudStorageService serviceFor(std::shared_ptr<BackendClient> client) {
    return CloudStorageService(std::move(client), clock, temp.path() / "tmp");
  }
  std::vector<std::string> names(const std::vector<StorageObject>& objects) {
    std::vector<std::string> out;
    for (const auto& o : objects) out.push_back(o.name);
    return out;
  }
  std::vector<std::string> folderNames(BackendClient& client, const std::string& userId) {
    return names(client.storage().list(CloudStorageService::kBucket, userId));
  }
  static std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  StandIn standIn;
  testing::TempDir temp;
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(DateTime::local(2025, 1, 31, 17, 5, 9, 123, 456));
};

TEST_F(CloudStorageTest, NamesCarryTheLocalTimeToTheSecondThenWhatMakesThemUnique) {
  EXPECT_EQ(CloudStorageService::objectNameFor(DateTime::local(2025, 1, 31, 17, 5, 9, 123, 456), "9f2c41d0"),
            "backup_2025-01-31T17-05-09_123456_9f2c41d0.json");
  EXPECT_EQ(CloudStorageService::objectNameFor(DateTime::local(2025, 1, 31, 17, 5, 9), "00000000"),
            "backup_2025-01-31T17-05-09_000000_00000000.json");
}

// The name up to its microseconds: what the test can know of it.
std::string stamped(const std::string& name) { return name.substr(0, name.rfind('_')); }

TEST_F(CloudStorageTest, KeepsTheNewestThreeAndListsNewestFirst) {
  auto client = standIn.signedUpUser("a@example.com");
  auto service = serviceFor(client);
  const std::string userId = *service.currentUserId();
  EXPECT_FALSE(service.hasBackup());
  EXPECT_TRUE(service.listBackups().empty());

  // Someone else's file in the folder is neither listed, counted nor removed.
  client->storage().upload(CloudStorageService::kBucket, userId + "/notes.txt", "keep me");
  for (int i = 0; i < 4; ++i) {
    service.uploadBackupBytes("backup " + std::to_string(i));
    clock->advanceMilliseconds(1000);
  }
  std::vector<std::string> listedStamps;
  for (const auto& name : names(service.listBackups())) listedStamps.push_back(stamped(name));
  EXPECT_EQ(listedStamps,
            (std::vector<std::string>{"backup_2025-01-31T17-05-12_123456", "backup_2025-01-31T17-05-11_123456",
                                      "backup_2025-01-31T17-05-10_123456"}));
  EXPECT_TRUE(service.hasBackup());
  const auto inFolder = folderNames(*client, userId);
  EXPECT_EQ(inFolder.size(), 4u);
  EXPECT_NE(std::find(inFolder.begin(), inFolder.end(), "notes.txt"), inFolder.end());

  // Two uploads at the very same moment keep both backups.
  service.uploadBackupBytes("first");
  service.uploadBackupBytes("second");
  const auto listed = service.listBackups();
  ASSERT_EQ(listed.size(), 3u);
  std::set<std::string> contents;
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(stamped(listed[i].name), "backup_2025-01-31T17-05-13_123456");
    const auto file = service.downloadBackupToLocal(listed[i].name);
    contents.insert(readFile(file));
    CloudStorageService::removeDownloadedBackup(file);
  }
  EXPECT_EQ(contents, (std::set<std::string>{"first", "second"}));
}

TEST_F(CloudStorageTest, LargeBackupsGoUpInChunksThroughTheResumableUpload) {
  auto transport = std::make_shared<testing::RecordingTransport>();
  auto client = standIn.signedUpUser("a@example.com", transport);
  auto service = serviceFor(client);
  service.setChunking(1000, 256);
  std::string bytes;
  for (int i = 0; bytes.size() < 2000; ++i) bytes += std::to_string(i) + ",";
  bytes.push_back('\0');  // any byte goes through unchanged
  transport->clear();
  service.uploadBackupBytes(bytes);

  const auto created = transport->sentTo("/storage/v1/upload/resumable");
  ASSERT_FALSE(created.empty());
  EXPECT_EQ(created.front().method, "POST");
  size_t patches = 0;
  for (const auto& sent : created) patches += sent.method == "PATCH" ? 1 : 0;
  EXPECT_EQ(patches, (bytes.size() + 255) / 256);
  EXPECT_TRUE(transport->sentTo("/storage/v1/object/user_backups/").empty()) << "no single request holds it";

  const auto listed = service.listBackups();
  ASSERT_EQ(listed.size(), 1u);
  const auto file = service.downloadBackupToLocal(listed[0].name);
  EXPECT_EQ(readFile(file), bytes);
  CloudStorageService::removeDownloadedBackup(file);

  // A small backup still goes up in one request.
  transport->clear();
  service.uploadBackupBytes("small");
  EXPECT_TRUE(transport->sentTo("/upload/resumable").empty());
  EXPECT_EQ(service.listBackups().size(), 2u);
}

TEST_F(CloudStorageTest, DownloadsTheExactBytesIntoAPrivateFolder) {
  auto client = standIn.signedUpUser("a@example.com");
  auto service = serviceFor(client);
  std::string bytes = "{\"version\":1}";
  bytes.push_back('\0');
  bytes += "\xff\xfe binary tail";
  const std::filesystem::path source = temp / "upload.json";
  std::ofstream(source, std::ios::binary) << bytes;
  service.uploadBackup(source);
  const std::string name = service.listBackups().at(0).name;

  const auto first = service.downloadBackupToLocal(name);
  EXPECT_EQ(first.filename(), "quellix_cloud_" + name);
  EXPECT_EQ(readFile(first), bytes);
  struct stat info {};
  ASSERT_EQ(::stat(first.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(first.parent_path().parent_path(), temp.path() / "tmp");

  const auto second = service.downloadBackupToLocal(name);
  EXPECT_EQ(readFile(second), bytes);
  CloudStorageService::removeDownloadedBackup(first);
  CloudStorageService::removeDownloadedBackup(second);
  EXPECT_TRUE(std::filesystem::is_empty(temp.path() / "tmp"));
}

TEST_F(CloudStorageTest, ADownloadThatFailsLeavesNothingBehind) {
  auto client = standIn.signedUpUser("a@example.com");
  auto service = serviceFor(client);
  for (const std::string name : {"backup_missing.json", "../escape.json", "a/b.json", "a\\b.json", "..", ""}) {
    SCOPED_TRACE(name);
    try {
      service.downloadBackupToLocal(name);
      ADD_FAILURE() << "downloaded";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Failed to download backup: ", 0), 0u) << e.what();
    }
  }
  EXPECT_FALSE(std::filesystem::exists(temp / "escape.json"));
  const auto tmp = temp.path() / "tmp";
  EXPECT_TRUE(!std::filesystem::exists(tmp) || std::filesystem::is_empty(tmp));
}

TEST_F(CloudStorageTest, EveryOperationNeedsASignedInUser) {
  auto service = serviceFor(standIn.newClient());
  EXPECT_FALSE(service.currentUserId().has_value());
  const std::filesystem::path file = temp / "b.json";
  std::ofstream(file) << "{}";
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const std::vector<Case> cases = {
      {[&] { service.uploadBackup(file); }, "User must be logged in to upload backups."},
      {[&] { service.listBackups(); }, "You must be signed in to list backups. Please sign in and try again."},
      {[&] { service.hasBackup(); }, "You must be signed in to list backups. Please sign in and try again."},
      {[&] { service.downloadBackupToLocal("backup_x.json"); }, "User must be logged in to download backups."},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace quellix
