#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <fstream>
#include <random>
#include <string>

#include "backend/stand_in_fixture.h"
#include "support/temp_dir.h"

namespace quellix::testing {
namespace {

constexpr char kDiskTestBucket[] = "user_backups";

// Counts the blocks open to unprivileged users, in units of f_frsize. A failed statvfs gives 0,
// the same as a full disk.
uint64_t freeBytes(const std::filesystem::path& dir) {
  struct statvfs info {};
  if (::statvfs(dir.c_str(), &info) != 0) return 0;
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

// The stand-in's data folder on a small file system of its own, which fills up for real. Mounting
// one needs privileges; without them the tests skip.
class FullDiskTest : public StandInTest {
 protected:
  FullDiskTest() {
    mount_ = dir_.path() / "small";
    std::filesystem::create_directories(mount_);
    mounted_ = ::mount("tmpfs", mount_.c_str(), "tmpfs", 0, "size=24m,mode=0700") == 0;
    if (mounted_) dataDir_ = mount_ / "data";
  }
  ~FullDiskTest() override {
    // Runs before dir_ is destroyed, so the mount is gone when the folder is removed. MNT_DETACH
    // lets go of it even while files there are still open.
    if (mounted_) ::umount2(mount_.c_str(), MNT_DETACH);
  }
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so neither the base SetUp nor the test body runs.
    if (!mounted_) GTEST_SKIP() << "no file system can be mounted here";
    StandInTest::SetUp();
  }

  // Random bytes, so nothing along the way makes them smaller.
  static std::string megabyte(int seed) {
    // The same seed gives the same bytes, and a different one gives each upload its own content.
    std::mt19937 random(static_cast<unsigned>(seed));
    std::string bytes(1024 * 1024, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
  }

  TempDir dir_;
  std::filesystem::path mount_;
  bool mounted_ = false;
};

TEST_F(FullDiskTest, AFullDiskRefusesWith507KeepsNothingAndDeletionsFreeTheSpace) {
  auto client = signedUpUser("owner@example.com");
  const std::string me = client->auth().currentUser()->id;
  const std::string token = client->auth().currentSession()->accessToken;
  const auto upload = [&](int i) {
    return raw("POST", std::string("/storage/v1/object/") + kDiskTestBucket + "/" + me + "/f" + std::to_string(i),
               token, megabyte(i));
  };
  int stored = 0;
  HttpResponse refused;
  // 40 uploads of 1 MiB cannot fit into 24 MiB, so the loop must meet a refusal. stored then is
  // both the number of files kept, f0 to f(stored-1), and the index of the refused one.
  for (; stored < 40; ++stored) {
    HttpResponse response = upload(stored);
    if (response.status != 200) {
      refused = response;
      break;
    }
  }
  // More than two files are needed, because the first two are deleted together and the rest one by
  // one.
  ASSERT_GT(stored, 2);
  ASSERT_LT(stored, 40) << "the disk never filled";
  EXPECT_EQ(refused.status, 507) << refused.body;
  EXPECT_NE(refused.body.find("disk is full"), std::string::npos) << refused.body;
  EXPECT_EQ(logged().find("cannot rollback"), std::string::npos) << logged();
  EXPECT_EQ(client->storage().list(kDiskTestBucket, me).size(), static_cast<size_t>(stored))
      << "half an upload was kept";

  // Deleting works on the full disk and gives the space back, again and again.
  const uint64_t before = freeBytes(mount_);
  std::vector<std::string> paths;
  for (int i = 0; i < stored; ++i) paths.push_back(me + "/f" + std::to_string(i));
  EXPECT_EQ(client->storage().remove(kDiskTestBucket, {paths[0], paths[1]}).size(), 2u);
  // Two files of 1 MiB go, but only more than 1 MiB must come back, which leaves room for what the
  // deletion itself writes. The final check is as lenient: with 18 files stored, over 16 MiB must
  // return.
  EXPECT_GT(freeBytes(mount_), before + 1024 * 1024);
  for (size_t i = 2; i < paths.size(); ++i) {
    EXPECT_EQ(client->storage().remove(kDiskTestBucket, {paths[i]}).size(), 1u) << i;
  }
  EXPECT_GT(freeBytes(mount_), before + static_cast<uint64_t>(stored - 2) * 1024 * 1024);
  EXPECT_EQ(upload(100).status, 200);
}

TEST_F(FullDiskTest, StartingOnAFullDiskSaysSo) {
  server_->stop();
  // The reserve and the WAL go first; whatever space is left then goes into one file.
  std::filesystem::remove(mount_ / "data" / "backend.sqlite3.reserve");
  std::filesystem::remove(mount_ / "data" / "backend.sqlite3-wal");
  std::filesystem::remove(mount_ / "data" / "backend.sqlite3-shm");
  {
    // Writes blocks of 64 KiB until one fails; the failed stream ends the loop.
    std::ofstream filler(mount_ / "filler", std::ios::binary);
    const std::string block(64 * 1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  // Tries both the folder with an existing database and one yet to be created. Either the server
  // starts and its first write answers 507, or the start throws an error that names the full disk.
  for (const std::filesystem::path& dir : {dataDir_, mount_ / "fresh"}) {
    standin::BackendServer::Options options;
    options.dataDir = dir;
    options.passwordIterations = 1000;
    try {
      standin::BackendServer server(options);
      server.start(0);
      // Reading may still work; the first write must then say what is wrong.
      HttpRequest request;
      request.method = "POST";
      request.url = server.url() + "/auth/v1/signup";
      request.headers = {{"apikey", server.anonKey()}, {"Content-Type", "application/json"}};
      request.body = R"({"email":"late@example.com","password":"secret1"})";
      HttpResponse response = http_.send(request);
      EXPECT_EQ(response.status, 507) << dir << ": " << response.body;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("is full"), std::string::npos) << dir << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace quellix::testing
