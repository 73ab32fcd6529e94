#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "backend/stand_in_fixture.h"
#include "support/temp_dir.h"

namespace quellix::testing {
namespace {

constexpr char kBucket[] = "user_backups";

using StorageTest = StandInTest;

std::vector<std::string> names(const std::vector<StorageObject>& objects) {
  std::vector<std::string> out;
  for (const auto& object : objects) out.push_back(object.name);
  return out;
}

StorageUploadOptions replacing() {
  StorageUploadOptions options;
  options.upsert = true;
  return options;
}

int statusOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const BackendError& error) {
    return error.status();
  }
  return 0;
}

TEST_F(StorageTest, UploadsListNewestFirstDownloadExactBytesAndRemove) {
  auto client = signedUpUser("owner@example.com");
  std::string me = client->auth().currentUser()->id;
  // Backups are text, but bytes of any value must survive the trip.
  std::string binary("{\"v\":1}\0\xff\x01 end", 13);
  const std::vector<std::string> uploaded = {"backup_2025-01-31T17-05-09.json", "backup_2025-01-31T17-05-07.json",
                                             "backup_2025-01-31T17-05-11.json", "backup_2025-01-31T17-05-08.json"};
  for (size_t i = 0; i < uploaded.size(); ++i) {
    StorageUploadOptions options;
    options.upsert = true;
    options.contentType = "application/json";
    client->storage().upload(kBucket, me + "/" + uploaded[i], binary + std::to_string(i), options);
    advanceSeconds(1);
  }

  StorageListOptions byName;
  byName.limit = 50;
  byName.sortAscending = false;
  auto listed = client->storage().list(kBucket, me, byName);
  EXPECT_EQ(names(listed), (std::vector<std::string>{uploaded[2], uploaded[0], uploaded[3], uploaded[1]}));
  EXPECT_EQ(listed[0].metadata["size"], static_cast<int64_t>(binary.size() + 1));
  EXPECT_FALSE(listed[0].isFolder());

  StorageListOptions newestFirst;
  newestFirst.sortColumn = "created_at";
  newestFirst.sortAscending = false;
  EXPECT_EQ(names(client->storage().list(kBucket, me, newestFirst)),
            (std::vector<std::string>{uploaded[3], uploaded[2], uploaded[1], uploaded[0]}));
  newestFirst.limit = 2;
  newestFirst.offset = 1;
  EXPECT_EQ(names(client->storage().list(kBucket, me, newestFirst)),
            (std::vector<std::string>{uploaded[2], uploaded[1]}));

  EXPECT_EQ(client->storage().download(kBucket, me + "/" + uploaded[1]), binary + "1");
  TempDir dir;
  client->storage().downloadToFile(kBucket, me + "/" + uploaded[2], dir / "copy.json");
  std::ifstream in(dir / "copy.json", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), binary + "2");

  // Without upsert an existing object is kept; with it, replaced.
  EXPECT_EQ(statusOf([&] { client->storage().upload(kBucket, me + "/" + uploaded[0], "other"); }), 409);
  EXPECT_EQ(client->storage().download(kBucket, me + "/" + uploaded[0]), binary + "0");

  auto removed = client->storage().remove(kBucket, {me + "/" + uploaded[1], me + "/" + uploaded[3], me + "/missing"});
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_EQ(names(client->storage().list(kBucket, me, byName)), (std::vector<std::string>{uploaded[2], uploaded[0]}));
  EXPECT_EQ(statusOf([&] { client->storage().download(kBucket, me + "/" + uploaded[1]); }), 404);
}

TEST_F(StorageTest, NoAccountReadsListsOverwritesOrRemovesAnotherAccountsBackups) {
  auto alice = signedUpUser("alice@example.com");
  auto bob = signedUpUser("bob@example.com");
  std::string aliceId = alice->auth().currentUser()->id;
  std::string bobId = bob->auth().currentUser()->id;
  bob->storage().upload(kBucket, bobId + "/backup_1.json", "bob's books");
  alice->storage().upload(kBucket, aliceId + "/backup_1.json", "alice's books");

  // Alice sees only her own folder, whatever prefix she asks for.
  auto root = alice->storage().list(kBucket, "");
  ASSERT_EQ(root.size(), 1u);
  EXPECT_EQ(root[0].name, aliceId);
  EXPECT_TRUE(root[0].isFolder());
  EXPECT_TRUE(alice->storage().list(kBucket, bobId).empty());

  EXPECT_EQ(statusOf([&] { alice->storage().download(kBucket, bobId + "/backup_1.json"); }), 404);
  EXPECT_EQ(statusOf([&] { alice->storage().upload(kBucket, bobId + "/backup_1.json", "forged", replacing()); }), 403);
  EXPECT_EQ(statusOf([&] { alice->storage().upload(kBucket, bobId + "/backup_2.json", "forged"); }), 403);
  EXPECT_EQ(statusOf([&] { alice->storage().upload(kBucket, "backup_at_root.json", "x"); }), 403);
  EXPECT_TRUE(alice->storage().remove(kBucket, {bobId + "/backup_1.json"}).empty());

  // Paths that climb out of the caller's folder are refused by the server as well.
  for (const std::string& path : {aliceId + "/../" + bobId + "/backup_1.json", aliceId + "//x.json",
                                  std::string("%2e%2e/") + bobId + "/backup_1.json"}) {
    EXPECT_NE(raw("GET", "/storage/v1/object/user_backups/" + path, alice->auth().currentSession()->accessToken).status,
              200)
        << path;
    EXPECT_NE(
        raw("POST", "/storage/v1/object/user_backups/" + path, alice->auth().currentSession()->accessToken, "forged")
            .status,
        200)
        << path;
  }

  EXPECT_EQ(bob->storage().download(kBucket, bobId + "/backup_1.json"), "bob's books");
  EXPECT_EQ(names(bob->storage().list(kBucket, bobId)), (std::vector<std::string>{"backup_1.json"}));
  EXPECT_EQ(statusOf([&] { alice->storage().list("other_bucket", aliceId); }), 404);
  EXPECT_TRUE(newClient()->storage().list(kBucket, bobId).empty());
}


TEST_F(StorageTest, AFormUploadStoresItsFilePart) {
  auto client = signedUpUser("owner@example.com");
  const std::string me = client->auth().currentUser()->id;
  const std::string token = client->auth().currentSession()->accessToken;
  auto form = [&](const std::string& path, const std::string& parts) {
    HttpRequest request;
    request.method = "POST";
    request.url = server_->url() + "/storage/v1/object/" + kBucket + "/" + path;
    request.headers = {{"apikey", server_->anonKey()},
                       {"Authorization", "Bearer " + token},
                       {"Content-Type", "multipart/form-data; boundary=XyZ"}};
    request.body = parts + "--XyZ--\r\n";
    return http_.send(request);
  };
  const std::string cacheField = "--XyZ\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n";
  const std::string filePart =
      "--XyZ\r\nContent-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
      "Content-Type: application/json\r\n\r\n{\"v\":1}\r\n";

  ASSERT_EQ(form(me + "/backup.json", cacheField + filePart).status, 200);
  HttpResponse stored =
      raw("GET", "/storage/v1/object/authenticated/" + std::string(kBucket) + "/" + me + "/backup.json", token);
  EXPECT_EQ(stored.status, 200);
  EXPECT_EQ(stored.body, "{\"v\":1}");
  EXPECT_EQ(stored.header("Content-Type"), "application/json");
  EXPECT_EQ(stored.header("Cache-Control"), "max-age=3600");

  // A form without a file is refused rather than stored empty.
  HttpResponse empty = form(me + "/empty.json", cacheField);
  EXPECT_EQ(empty.status, 400);
  EXPECT_EQ(raw("GET", "/storage/v1/object/authenticated/" + std::string(kBucket) + "/" + me + "/empty.json", token)
                .status,
            404);
}

}  // namespace
}  // namespace quellix::testing
