#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "backend/backend_server.h"
#include "core/backend/auth_error.h"
#include "core/backend/backend_client.h"
#include "support/temp_dir.h"

namespace quellix::testing {
namespace {

standin::BackendServer::Options optionsFor(const std::filesystem::path& dir) {
  standin::BackendServer::Options options;
  options.dataDir = dir;
  options.dev = true;
  options.passwordIterations = 1000;
  return options;
}

BackendConfig configFor(const std::string& url, const std::string& key) {
  BackendConfig config;
  config.url = url;
  config.anonKey = key;
  return config;
}

TEST(ServerFilesTest, EveryFileIsPrivateAndAccountsSurviveARestart) {
  TempDir dir;
  // A folder of ours that others may enter is closed to them.
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  std::string key;
  std::string mailPage;
  {
    standin::BackendServer server(optionsFor(dir.path()));
    server.start(0);
    key = server.anonKey();
    mailPage = server.devMailUrl().substr(server.devMailUrl().find('?'));
    BackendClient client(configFor(server.url(), key));
    client.auth().signUp("owner@example.com", "secret1");
  }
  struct stat info {};
  ASSERT_EQ(::stat(dir.path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  for (const char* secret : {"jwt_secret", "dev_mail_key", "anon_key"}) {
    ASSERT_EQ(::stat((dir / secret).c_str(), &info), 0) << secret;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << secret;
  }
  ASSERT_EQ(::stat((dir / "backend.sqlite3").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::ifstream keyFile(dir / "anon_key");
  std::string written;
  std::getline(keyFile, written);
  EXPECT_EQ(written, key);

  // A key file left readable by others by an earlier version is made private.
  std::filesystem::permissions(dir / "anon_key", std::filesystem::perms(0644));
  standin::BackendServer again(optionsFor(dir.path()));
  ASSERT_EQ(::stat((dir / "anon_key").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  again.start(0);
  EXPECT_EQ(again.anonKey(), key);
  EXPECT_EQ(again.devMailUrl(), again.url() + "/dev/mail" + mailPage);  // a bookmarked page still opens
  BackendClient client(configFor(again.url(), key));
  try {
    client.auth().signInWithPassword("owner@example.com", "secret1");
    FAIL() << "an unconfirmed account signed in";
  } catch (const AuthError& error) {
    EXPECT_EQ(std::string(error.what()), "Email not confirmed");  // known after the restart
  }
}

TEST(ServerFilesTest, AGivenPublicKeyIsTheOnlyOneAccepted) {
  TempDir dir;
  auto options = optionsFor(dir.path());
  options.anonKey = "my-own-key";
  standin::BackendServer server(options);
  server.start(0);
  EXPECT_EQ(server.anonKey(), "my-own-key");
  EXPECT_FALSE(std::filesystem::exists(dir / "anon_key"));
  BackendClient wrong(configFor(server.url(), "guessed"));
  EXPECT_THROW(wrong.auth().signUp("owner@example.com", "secret1"), AuthError);
  BackendClient right(configFor(server.url(), "my-own-key"));
  EXPECT_NO_THROW(right.auth().signUp("owner@example.com", "secret1"));
}

TEST(ServerFilesTest, ABusyPortIsAClearError) {
  standin::BackendServer first(optionsFor({}));
  int port = first.start(0);
  standin::BackendServer second(optionsFor({}));
  EXPECT_THROW(second.start(port), std::runtime_error);
}

}  // namespace
}  // namespace quellix::testing
