#include "core/storage/local_storage_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "core/storage/storage_providers.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

using testing::StorageFixture;

class LocalStorageServiceTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  PosixFileSystem fs;
  UserFolders folders = UserFolders::underRoot(dir.path());
  AppDirectoryService directories{folders, fs};
  FakeClock clock;
  LocalStorageService service{directories, nullptr, clock};
  int opened = 0;
  Subscription listener = service.addListener([this] { ++opened; });

  std::filesystem::path root() const { return folders.documentsFolder() / "Quellix Ledger Documents"; }
};

TEST_F(LocalStorageServiceTest, OpensOneDatabasePerUser) {
  EXPECT_THROW(service.database(), Error);
  service.init(std::nullopt);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(std::filesystem::is_directory(root() / "database" / "unauthenticated"));
  service.init(std::nullopt);
  EXPECT_EQ(opened, 1);

  service.init(std::string("A"));
  service.init(std::string("B"));
  EXPECT_EQ(opened, 3);
  EXPECT_EQ(service.openedForUserId(), "B");
  EXPECT_TRUE(std::filesystem::exists(root() / "database" / "B"));
  service.init(std::string("B"));
  EXPECT_EQ(opened, 3);

  // An empty id is not "no id": the unauthenticated folder is opened again.
  service.init(std::nullopt);
  service.init(std::string(""));
  EXPECT_EQ(opened, 5);

  struct stat info {};
  ASSERT_EQ(::stat((root() / "database" / "B").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(LocalStorageServiceTest, DatabaseFilesAreReadableByTheirOwnerOnly) {
  const mode_t previous = ::umask(022);
  auto modeOf = [](const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 0777;
  };
  const std::filesystem::path folder = root() / "database" / "A";
  service.init(std::string("A"));
  Organization organization;
  service.saveOrganization(organization);  // a write brings the -wal file
  for (const char* name : {"default.sqlite", "default.sqlite-wal", "default.sqlite-shm"}) {
    EXPECT_EQ(modeOf(folder / name), 0600u) << name;
  }

  // A file an earlier version left open to others is made private when it is opened again.
  service.init(std::string("B"));
  for (const char* name : {"default.sqlite", "default.sqlite-wal", "default.sqlite-shm"}) {
    if (std::filesystem::exists(folder / name))
      std::filesystem::permissions(folder / name, std::filesystem::perms(0644));
  }
  service.init(std::string("A"));
  EXPECT_EQ(modeOf(folder / "default.sqlite"), 0600u);
  EXPECT_EQ(modeOf(folder / "default.sqlite-shm"), 0600u);
  ::umask(previous);
}

TEST_F(LocalStorageServiceTest, UnsafeUserIdsNeverReachThePath) {
  for (const char* id : {"../evil", "a/b", "..", "a\\b"}) {
    EXPECT_THROW(service.init(std::string(id)), Error) << id;
  }
  EXPECT_FALSE(service.isOpen());
  EXPECT_EQ(opened, 0);
}

TEST_F(LocalStorageServiceTest, CleanupRemovesOnlyLooseFiles) {
  const auto backups = directories.getBackupsDir(std::string("u1"));
  std::ofstream(backups / "kept.json") << "{}";
  std::ofstream(root() / "backups" / "old_backup.json") << "{}";
  directories.cleanupLegacySharedStorage();
  EXPECT_FALSE(std::filesystem::exists(root() / "backups" / "old_backup.json"));
  EXPECT_TRUE(std::filesystem::exists(backups / "kept.json"));
  EXPECT_EQ(directories.getTemplatesDir(std::string("")), root() / "templates" / "unauthenticated");
}

TEST(OrganizationStoreTest, DefaultsAreCreatedOnce) {
  StorageFixture fixture;
  auto& service = fixture.service();
  const Organization org = *service.getOrganization();
  EXPECT_EQ(org.name, "My Business");
  EXPECT_EQ(org.currency, "NPR");
  EXPECT_EQ(org.dateType, DateType::AD);
  EXPECT_TRUE(org.isSetupComplete);
  const UserProfile profile = *service.getUserProfile("user-1");
  EXPECT_EQ(profile.name, "Admin");
  EXPECT_EQ(profile.role, UserRole::admin);
  EXPECT_EQ(profile.email, "owner@example.com");
  EXPECT_FALSE(profile.isPinEnabled);
  EXPECT_FALSE(service.getUserProfile("USER-1"));

  service.ensureInitializedWithDefaults(std::string("x@y.z"), std::string("user-1"));
  EXPECT_EQ(service.database().collection<Organization>().count(), 1);
  EXPECT_EQ(service.database().collection<UserProfile>().count(), 1);

  // A second user of the same database gets a profile, and the organisation stays.
  service.ensureInitializedWithDefaults(std::nullopt, std::string("user-1"));
  EXPECT_TRUE(service.isSetupComplete());
}

TEST(OrganizationStoreTest, FirstOrganizationByIdAndNoneMeansNotSetUp) {
  StorageFixture fixture(false);
  auto& service = fixture.service();
  EXPECT_FALSE(service.isSetupComplete());
  EXPECT_FALSE(service.getOrganization());
  Organization second;
  second.id = 20;
  second.orgId = "o-20";
  second.name = "Second";
  Organization first = second;
  first.id = 10;
  first.orgId = "o-10";
  first.name = "First";
  service.saveOrganization(second);
  service.saveOrganization(first);
  EXPECT_EQ(service.getOrganization()->name, "First");
}

TEST(OrganizationProvidersTest, RecomputeAfterOrganizationChangesOnly) {
  StorageFixture fixture;
  ProviderContainer container({localStorageServiceProvider.overrideWithValue(fixture.servicePtr())});
  int builds = 0;
  Subscription sub = container.listen(organizationProvider, [&](const auto&) { ++builds; });
  EXPECT_EQ(*container.read(currentOrgIdProvider), fixture.orgId());
  EXPECT_EQ(container.read(currencyProvider), "NPR");

  Organization org = fixture.organization();
  org.currency = "INR";
  fixture.service().saveOrganization(org);
  fixture.scheduler().runPending();
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(container.read(currencyProvider), "INR");

  UserProfile other;
  other.userId = "user-2";
  fixture.service().saveUserProfile(other);
  fixture.scheduler().runPending();
  EXPECT_EQ(builds, 1);

  // Opening another user's database rebuilds everything against it.
  fixture.service().init(std::string("user-2"));
  fixture.scheduler().runPending();
  EXPECT_EQ(container.read(currentOrgIdProvider), std::nullopt);
  EXPECT_EQ(container.read(currencyProvider), "NPR");
}

// Saving the organisation with another calendar rebuilds it, but its id stays the same: what is
// keyed by the id is neither rebuilt nor told (the figures of large books hang off it).
TEST(OrganizationProvidersTest, ACalendarSwitchLeavesWhatFollowsTheIdAlone) {
  StorageFixture fixture;
  ProviderContainer container({localStorageServiceProvider.overrideWithValue(fixture.servicePtr())});
  int builds = 0, calls = 0;
  const auto keyed = Provider<std::string>("keyed", [&](Ref& ref) {
    ++builds;
    return ref.watch(currentOrgIdProvider).value_or("");
  });
  Subscription sub = container.listen(keyed, [&](const std::string&) { ++calls; });

  Organization org = fixture.organization();
  org.dateType = org.dateType == DateType::BS ? DateType::AD : DateType::BS;
  fixture.service().updateOrganization(org);
  container.invalidate(organizationProvider);
  fixture.scheduler().runPending();
  EXPECT_EQ(container.read(organizationProvider).value()->dateType, org.dateType);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(calls, 0);
}

// Background readers get a read-only connection of their thread's own to the same books.
TEST(LocalStorageThreadsTest, AnotherThreadReadsThroughItsOwnConnection) {
  StorageFixture fixture;
  const db::Database* seen = nullptr;
  bool readOnly = false;
  std::optional<Organization> read;
  std::thread worker([&] {
    seen = &fixture.service().database();
    readOnly = seen->readOnly();
    read = fixture.service().getOrganization();
  });
  worker.join();
  EXPECT_NE(seen, &fixture.service().database());
  EXPECT_TRUE(readOnly);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->orgId, fixture.orgId());
}

}  // namespace
}  // namespace quellix
