#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/platform/fake_auth_service.h"
#include "core/platform/platform_providers.h"
#include "core/platform/user_folders.h"
#include "core/state/provider_container.h"
#include "core/util/error.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

namespace fs = std::filesystem;

UserFolders::Environment environmentOf(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(UserFoldersTest, FallsBackToTheHomeFolder) {
  const UserFolders folders = UserFolders::fromEnvironment(environmentOf({{"HOME", "/home/asha"}}));
  EXPECT_EQ(folders.documentsFolder(), fs::path("/home/asha/Documents"));
  EXPECT_EQ(folders.tempFolder(), fs::path("/tmp"));
  EXPECT_EQ(folders.configFolder(), fs::path("/home/asha/.config/Quellix Ledger"));
  EXPECT_EQ(folders.dataFolder(), fs::path("/home/asha/.local/share/Quellix Ledger"));
}

TEST(UserFoldersTest, FollowsXdgSettingsAndIgnoresRelativeOnes) {
  testing::TempDir dir;
  fs::create_directories(dir / "cfg");
  struct Case {
    std::string line;
    fs::path documents;
  };
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "/home/asha/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"/srv/papers\"", "/srv/papers"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"", "/home/asha/My \"Docs\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"", "/home/asha"},
      {"XDG_DOCUMENTS_DIR=\"relative/path\"", "/home/asha/Documents"},
      {"# XDG_DOCUMENTS_DIR=\"/commented\"", "/home/asha/Documents"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / "cfg" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" << c.line << "\n";
    const UserFolders folders = UserFolders::fromEnvironment(environmentOf({{"HOME", "/home/asha"},
                                                                            {"XDG_CONFIG_HOME", (dir / "cfg").string()},
                                                                            {"XDG_DATA_HOME", "relative/data"},
                                                                            {"TMPDIR", "/var/tmp"}}));
    EXPECT_EQ(folders.documentsFolder(), c.documents) << c.line;
    EXPECT_EQ(folders.configFolder(), dir / "cfg" / "Quellix Ledger");
    EXPECT_EQ(folders.dataFolder(), fs::path("/home/asha/.local/share/Quellix Ledger"));
    EXPECT_EQ(folders.tempFolder(), fs::path("/var/tmp"));
  }
}

TEST(UserFoldersTest, TestRootKeepsEverythingBelowIt) {
  const UserFolders folders = UserFolders::underRoot("/sandbox");
  EXPECT_EQ(folders.documentsFolder(), fs::path("/sandbox/documents"));
  EXPECT_EQ(folders.tempFolder(), fs::path("/sandbox/tmp"));
  EXPECT_EQ(folders.configFolder(), fs::path("/sandbox/config/Quellix Ledger"));
  EXPECT_EQ(folders.dataFolder(), fs::path("/sandbox/data/Quellix Ledger"));
}

AuthUser user(std::string id, std::optional<std::string> email) {
  AuthUser u;
  u.id = std::move(id);
  u.email = std::move(email);
  return u;
}

// What the posting services do with the account: they are rebuilt when it changes.
const auto creatorProvider = Provider<std::string>("creatorProvider", [](Ref& ref) {
  const auto account = ref.watch(authServiceProvider)->currentUser();
  return account ? account->id : std::string("System");
});

TEST(AuthServiceProviderTest, WatchersAreRebuiltWhenTheAccountChanges) {
  auto auth = std::make_shared<FakeAuthService>(user("u-1", "asha@example.com"));
  ProviderContainer container({overrideWithValue(authServiceProvider, auth)});
  EXPECT_EQ(container.read(creatorProvider), "u-1");
  auth->setUser(user("u-2", std::nullopt));
  EXPECT_EQ(container.read(creatorProvider), "u-2");
  auth->setUser(std::nullopt);
  EXPECT_EQ(container.read(creatorProvider), "System");

  ProviderContainer bare;
  EXPECT_THROW(bare.read(creatorProvider), Error);
}

TEST(AuthServiceProviderTest, ContainerSubscriptionEndsWithTheContainer) {
  auto auth = std::make_shared<FakeAuthService>();
  {
    ProviderContainer container({overrideWithValue(authServiceProvider, auth)});
    container.read(creatorProvider);
    EXPECT_EQ(auth->listenerCount(), 1u);
  }
  EXPECT_EQ(auth->listenerCount(), 0u);
  auth->setUser(user("u-3", std::nullopt));  // no one left to call
}

}  // namespace
}  // namespace quellix
