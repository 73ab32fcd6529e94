#include "core/storage/sync_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "core/model/note.h"
#include "core/platform/fake_connectivity.h"
#include "core/storage/sync_service_providers.h"
#include "core/util/logger.h"
#include "core/util/shutdown.h"
#include "support/parties_off_their_ledgers.h"
#include "sync_fixture.h"

namespace quellix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Installation;
using testing::messageOf;
using testing::StandIn;

class SyncServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wasEnabled = Logger::enabled();
    Logger::setEnabled(true);
    Logger::setSink([this](Logger::Level, std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override {
    Logger::setSink({});
    Logger::setEnabled(wasEnabled);
  }

  struct Setup {
    std::shared_ptr<FakeConnectivity> network = std::make_shared<FakeConnectivity>();
    std::shared_ptr<CloudStorageService> cloud;
    std::shared_ptr<SyncService> service;
  };
  static Setup setUp(Installation& at) {
    Setup s;
    std::shared_ptr<const Clock> clock(&at.clock(), [](const Clock*) {});
    s.cloud = std::make_shared<CloudStorageService>(at.client(), clock, at.folders().tempFolder());
    auto connectivity = std::make_shared<ConnectivityService>(s.network, [] { return true; });
    s.service = std::make_shared<SyncService>(at.storePtr(), s.cloud, connectivity, at.client());
    return s;
  }

  // Runs a background backup to its end and returns the phases it reported.
  static std::vector<std::string> backgroundBackup(Installation& at, SyncService& service) {
    std::vector<std::string> phases;
    bool ended = false;
    service.performBackgroundBackup([&](const std::string& p) { phases.push_back(p); }, [&] { ended = true; });
    at.scheduler().runPending();
    EXPECT_TRUE(ended);
    return phases;
  }
  // The program leaving and starting again: the database closed, opened and set up afresh.
  static void reopen(Installation& at) {
    at.store().init(std::string("someone-else"));
    at.store().ensureInitializedWithDefaults(std::string("owner@example.com"), at.userId());
  }
  static void changeDatabase(Installation& at) {
    Note note;
    note.orgId = at.store().getOrganization()->orgId;
    note.content = "changed";
    at.db().write([&] { at.db().collection<Note>().put(note); });
  }
  static std::vector<fs::path> filesIn(const fs::path& folder, const std::string& containing) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().filename().string().find(containing) != std::string::npos) out.push_back(it->path());
    }
    return out;
  }
  static fs::path backups(Installation& at) { return at.store().directories().getBackupsDir(at.userId()); }
  static void renameOrganization(Installation& at, const std::string& name) {
    Organization org = *at.store().getOrganization();
    org.name = name;
    at.store().updateOrganization(org);
  }
  bool logged(const std::string& text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  StandIn standIn;
  Setup s_;
  std::vector<std::string> lines;
  bool wasEnabled = false;
};

using Phases = std::vector<std::string>;

TEST_F(SyncServiceTest, BackgroundBackupsAreThrottledAndSkipAnUnchangedDatabase) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  auto s = setUp(at);

  EXPECT_EQ(backgroundBackup(at, *s.service), (Phases{"local", "cloud", "done"}));
  EXPECT_EQ(filesIn(backups(at), "auto_backup_").size(), 1u);
  EXPECT_TRUE(filesIn(backups(at), "quellix_backup_").empty()) << "the export is deleted";
  EXPECT_EQ(s.cloud->listBackups().size(), 1u);

  at.clock().advanceMilliseconds(10'000);
  changeDatabase(at);
  EXPECT_EQ(backgroundBackup(at, *s.service), (Phases{"done"}));
  EXPECT_TRUE(logged("Background backup: skipped (last ran 10s ago)"));

  at.clock().advanceMilliseconds(21'000);
  EXPECT_EQ(backgroundBackup(at, *s.service), (Phases{"local", "cloud", "done"})) << "31 s later with a change";
  EXPECT_EQ(filesIn(backups(at), "auto_backup_").size(), 2u);
  EXPECT_EQ(s.cloud->listBackups().size(), 2u);

  at.clock().advanceMilliseconds(31'000);
  EXPECT_EQ(backgroundBackup(at, *s.service), (Phases{"done"})) << "31 s later without a change";
  EXPECT_EQ(filesIn(backups(at), "auto_backup_").size(), 2u);

  // Exactly 30 s passes the throttle.
  changeDatabase(at);
  at.clock().advanceMilliseconds(30'000 - 31'000 + 31'000);
  s.network->set(ConnectivityStatus::offline);
  EXPECT_EQ(backgroundBackup(at, *s.service), (Phases{"local", "done"})) << "offline: no upload";
  EXPECT_EQ(filesIn(backups(at), "auto_backup_").size(), 3u);
  EXPECT_EQ(s.cloud->listBackups().size(), 2u);
}

TEST_F(SyncServiceTest, ASlowUploadIsAbandonedAfterEightSeconds) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  auto s = setUp(at);
  at.scheduler().setBackgroundDelay(10s);  // the export and the upload each take 10 s
  std::vector<std::string> phases;
  int ended = 0;
  s.service->performBackgroundBackup([&](const std::string& p) { phases.push_back(p); }, [&] { ++ended; });
  at.scheduler().runPending();
  at.scheduler().advance(10s);
  EXPECT_EQ(phases, (Phases{"local", "cloud"}));
  EXPECT_EQ(filesIn(backups(at), "auto_backup_").size(), 1u) << "the local copy is made before the upload";

  at.scheduler().advance(7999ms);
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(s.service->isJobRunning());
  at.scheduler().advance(1ms);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(phases.back(), "done");
  EXPECT_FALSE(s.service->isJobRunning());
  EXPECT_TRUE(logged("Background backup: cloud upload timed out after 8s \xE2\x80\x94 local copy is safe."));
  EXPECT_TRUE(filesIn(backups(at), "quellix_backup_").empty());

  at.scheduler().advance(5s);  // the upload's own end changes nothing
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(filesIn(backups(at), "auto_backup_").size(), 1u);
}

TEST_F(SyncServiceTest, KeepsTheNewestTenAutomaticBackups) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  auto s = setUp(at);
  s.network->set(ConnectivityStatus::offline);
  const fs::path folder = backups(at);
  const auto old = fs::file_time_type::clock::now() - 24h;
  for (int i = 0; i < 12; ++i) {
    const fs::path file = folder / ((i % 2 ? "auto_backup_old" : "local_backup_old") + std::to_string(i) + ".json");
    std::ofstream(file) << "{}";
    fs::last_write_time(file, old + std::chrono::minutes(i));
  }
  std::ofstream(folder / "quellix_backup_1.json") << "{}";
  fs::last_write_time(folder / "quellix_backup_1.json", old - 1h);

  EXPECT_EQ(backgroundBackup(at, *s.service), (Phases{"local", "done"}));
  const auto kept = SyncService::localBackupsNewestFirst(folder);
  ASSERT_EQ(kept.size(), 10u);
  EXPECT_NE(kept.front().filename().string().find("auto_backup_2024-06-15T10-30-00.000"), std::string::npos);
  EXPECT_EQ(kept.back().filename(), "auto_backup_old3.json");
  EXPECT_TRUE(fs::exists(folder / "quellix_backup_1.json"));
}

TEST_F(SyncServiceTest, JobsRunOneAtATimeInTheOrderAsked) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  auto s = setUp(at);
  std::vector<std::string> events;
  s.service->restoreFromCloud([&](std::exception_ptr error) { events.push_back("restore: " + messageOf(error)); });
  EXPECT_TRUE(s.service->isJobRunning());
  EXPECT_FALSE(s.service->needsCloseBackupWork()) << "never while a job runs";
  s.service->performBackgroundBackup([&](const std::string& p) { events.push_back(p); }, nullptr);
  s.service->syncToCloud([&](std::exception_ptr error) { events.push_back(error ? messageOf(error) : "synced"); });
  bool allEnded = false;
  s.service->whenCurrentJobEnds([&] { allEnded = true; });
  EXPECT_EQ(events, (Phases{})) << "nothing runs before the scheduler does";
  at.scheduler().runPending();

  EXPECT_EQ(events, (Phases{"restore: No cloud backups found for your account.", "local", "cloud", "done", "synced"}));
  EXPECT_TRUE(allEnded);
  EXPECT_FALSE(s.service->isJobRunning());
  bool endedAtOnce = false;
  s.service->whenCurrentJobEnds([&] { endedAtOnce = true; });
  EXPECT_TRUE(endedAtOnce);
  EXPECT_EQ(s.cloud->listBackups().size(), 2u) << "same second: the sync kept the background upload";
  EXPECT_TRUE(filesIn(backups(at), "quellix_backup_").empty());
}

TEST_F(SyncServiceTest, TheCloseCheckAsksForABackupOnlyWhenOneIsDue) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  auto s = setUp(at);
  EXPECT_TRUE(s.service->needsCloseBackupWork()) << "never backed up";
  backgroundBackup(at, *s.service);
  changeDatabase(at);
  EXPECT_FALSE(s.service->needsCloseBackupWork()) << "within 30 s of the last backup";
  at.clock().advanceMilliseconds(30'000);
  EXPECT_TRUE(s.service->needsCloseBackupWork());
  backgroundBackup(at, *s.service);
  at.clock().advanceMilliseconds(30'000);
  EXPECT_FALSE(s.service->needsCloseBackupWork()) << "no change since";

  // What the last backup saw is kept in the books, so a restart does not make one due.
  reopen(at);
  auto restarted = setUp(at);
  EXPECT_FALSE(restarted.service->needsCloseBackupWork());
  changeDatabase(at);
  EXPECT_TRUE(restarted.service->needsCloseBackupWork());

  Installation signedOut(standIn.newClient());
  EXPECT_FALSE(setUp(signedOut).service->needsCloseBackupWork());
}

TEST_F(SyncServiceTest, TheResumeUploadNeedsAChangeAndANetwork) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  auto s = setUp(at);
  auto resume = [&] {
    bool ended = false;
    s.service->performBackgroundUploadIfOnline([&] { ended = true; });
    at.scheduler().runPending();
    EXPECT_TRUE(ended);
    at.clock().advanceMilliseconds(1000);
    return s.cloud->listBackups().size();
  };
  s.network->set(ConnectivityStatus::offline);
  EXPECT_EQ(resume(), 0u);
  s.network->set(ConnectivityStatus::online);
  EXPECT_EQ(resume(), 1u);
  EXPECT_TRUE(filesIn(backups(at), "auto_backup_").empty()) << "no local copy";
  EXPECT_TRUE(filesIn(backups(at), "quellix_backup_").empty());
  EXPECT_EQ(resume(), 1u) << "unchanged";
  changeDatabase(at);
  EXPECT_EQ(resume(), 2u);
}

TEST_F(SyncServiceTest, AnEmptyDatabaseIsRefilledFromTheCloudElseFromTheNewestLocalCopy) {
  auto client = standIn.signedUpUser("owner@example.com");
  Installation elsewhere(client);
  renameOrganization(elsewhere, "Cloud Org");
  auto remote = setUp(elsewhere);
  ASSERT_EQ(elsewhere.await([&](auto done) { remote.service->syncToCloud(done); }), nullptr);

  Installation here(standIn.signIn("owner@example.com"));
  renameOrganization(here, "Local Org");
  auto s = setUp(here);
  s.network->set(ConnectivityStatus::offline);
  backgroundBackup(here, *s.service);
  auto restore = [&] {
    std::optional<bool> restored;
    s.service->restoreFromCloudIfLocalEmpty([&](bool r) { restored = r; });
    here.scheduler().runPending();
    EXPECT_TRUE(restored.has_value());
    return restored.value_or(false);
  };
  EXPECT_FALSE(restore()) << "the database is not empty";

  here.store().clearAllData();
  s.network->set(ConnectivityStatus::online);
  EXPECT_TRUE(restore());
  EXPECT_EQ(here.store().getOrganization()->name, "Cloud Org");
  EXPECT_TRUE(filesIn(here.folders().tempFolder(), "quellix_cloud_").empty()) << "the download is deleted";

  here.store().clearAllData();
  s.network->set(ConnectivityStatus::offline);
  EXPECT_TRUE(restore());
  EXPECT_EQ(here.store().getOrganization()->name, "Local Org");
  EXPECT_TRUE(logged("Auto-restore from local backup: "));

  Installation nobody(standIn.signedUpUser("new@example.com"), false);
  auto fresh = setUp(nobody);
  std::optional<bool> restored;
  fresh.service->restoreFromCloudIfLocalEmpty([&](bool r) { restored = r; });
  nobody.scheduler().runPending();
  EXPECT_EQ(restored, false);
  EXPECT_FALSE(nobody.store().getOrganization());
}

// The restores at sign-in, from the cloud and from the newest local copy, bring the parties of
// older books to their ledgers before anything reads them.
TEST_F(SyncServiceTest, RestoresAtSignInLeaveEachPartyShowingItsLedgersBalance) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  auto s = setUp(at);
  const auto parties = testing::PartiesOffTheirLedgers::put(at.db(), at.store().getOrganization()->orgId);
  s.network->set(ConnectivityStatus::offline);
  EXPECT_EQ(backgroundBackup(at, *s.service), (Phases{"local", "done"}));
  ASSERT_EQ(at.await([&](auto done) { s.service->syncToCloud(done); }), nullptr);
  ASSERT_NE(parties.disagreement(at.db()), "");

  for (const ConnectivityStatus network : {ConnectivityStatus::online, ConnectivityStatus::offline}) {
    at.store().clearAllData();
    s.network->set(network);
    std::optional<bool> restored;
    s.service->restoreFromCloudIfLocalEmpty([&](bool r) { restored = r; });
    at.scheduler().runPending();
    ASSERT_EQ(restored, true);
    EXPECT_EQ(parties.disagreement(at.db()), "") << (network == ConnectivityStatus::online ? "cloud" : "local");
  }
  EXPECT_TRUE(logged("Auto-restore from local backup: "));
}

TEST_F(SyncServiceTest, AFailedCloudRestoreLeavesTheDatabaseAndNoDownload) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  auto s = setUp(at);
  renameOrganization(at, "Kept");
  s.cloud->uploadBackupBytes("this is not a backup");
  const auto error = at.await([&](auto done) { s.service->restoreFromCloud(done); });
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(messageOf(error).rfind("The backup file is not valid JSON.", 0), 0u) << messageOf(error);
  EXPECT_EQ(at.store().getOrganization()->name, "Kept");
  EXPECT_TRUE(filesIn(at.folders().tempFolder(), "quellix_cloud_").empty());
}

TEST_F(SyncServiceTest, SignedOutJobsRefuseOrDoNothing) {
  Installation at(standIn.newClient());
  auto s = setUp(at);
  EXPECT_EQ(messageOf(at.await([&](auto done) { s.service->syncToCloud(done); })),
            "You must be signed in to sync to cloud.");
  EXPECT_EQ(messageOf(at.await([&](auto done) { s.service->restoreFromCloud(done); })),
            "You must be signed in to restore from cloud.");
  EXPECT_EQ(backgroundBackup(at, *s.service), (Phases{}));
  std::optional<bool> restored;
  s.service->restoreFromCloudIfLocalEmpty([&](bool r) { restored = r; });
  EXPECT_EQ(restored, false);
}

TEST_F(SyncServiceTest, ClosingWithoutAChangeWritesNoBackupAndAChangeWritesExactlyOne) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  s_ = setUp(at);
  s_.network->set(ConnectivityStatus::offline);
  backgroundBackup(at, *s_.service);
  ASSERT_EQ(filesIn(backups(at), "auto_backup_").size(), 1u);

  // Each round: the program starts (books opened anew, a fresh service), then is closed.
  auto closeAfterStart = [&](const std::function<void()>& meanwhile) {
    reopen(at);
    s_ = setUp(at);
    s_.network->set(ConnectivityStatus::offline);
    at.clock().advanceMilliseconds(60'000);
    if (meanwhile) meanwhile();
    if (!s_.service->needsCloseBackupWork()) return false;
    backgroundBackup(at, *s_.service);
    return true;
  };
  // Reading and an empty write transaction are no change.
  const auto readOnly = [&] {
    at.store().getOrganization();
    at.db().write([] {});
  };
  EXPECT_FALSE(closeAfterStart(nullptr));
  EXPECT_FALSE(closeAfterStart(readOnly));
  EXPECT_EQ(filesIn(backups(at), "auto_backup_").size(), 1u);

  EXPECT_TRUE(closeAfterStart([&] { changeDatabase(at); }));
  EXPECT_EQ(filesIn(backups(at), "auto_backup_").size(), 2u);
  EXPECT_FALSE(closeAfterStart(nullptr));
  EXPECT_EQ(filesIn(backups(at), "auto_backup_").size(), 2u);
}

TEST_F(SyncServiceTest, ABackupCutShortByLeavingRunsAgainAtTheNextStartAndOnlyThen) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  s_ = setUp(at);
  s_.network->set(ConnectivityStatus::offline);
  changeDatabase(at);
  // The window closes while the export runs: the program leaves, and the export stops.
  bool ended = false;
  s_.service->performBackgroundBackup(nullptr, [&] { ended = true; });
  requestShutdown();
  at.scheduler().runPending();
  clearShutdownForTests();
  EXPECT_TRUE(ended);
  EXPECT_TRUE(filesIn(backups(at), "auto_backup_").empty());
  EXPECT_TRUE(filesIn(backups(at), "quellix_backup_").empty()) << "the unfinished export is not left behind";

  // The next start takes it up in the background; the start after that has nothing to resume.
  for (size_t expected : {1u, 1u}) {
    reopen(at);
    s_ = setUp(at);
    s_.network->set(ConnectivityStatus::offline);
    ended = false;
    s_.service->resumeUnfinishedBackup([&] { ended = true; });
    at.scheduler().runPending();
    EXPECT_TRUE(ended);
    EXPECT_EQ(filesIn(backups(at), "auto_backup_").size(), expected);
  }
  // A backup that ended on its own is not run again.
  changeDatabase(at);
  at.clock().advanceMilliseconds(60'000);
  backgroundBackup(at, *s_.service);
  reopen(at);
  s_ = setUp(at);
  s_.service->resumeUnfinishedBackup();
  at.scheduler().runPending();
  EXPECT_EQ(filesIn(backups(at), "auto_backup_").size(), 2u);
}

TEST_F(SyncServiceTest, AnUploadCutShortByLeavingGoesUpAtTheNextStartWithoutAnotherLocalCopy) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  s_ = setUp(at);
  changeDatabase(at);
  // The window closes as the upload starts: the local copy is made, the transfer stops.
  s_.service->performBackgroundBackup([](const std::string& phase) {
    if (phase == "cloud") requestShutdown();
  });
  at.scheduler().runPending();
  clearShutdownForTests();
  ASSERT_EQ(filesIn(backups(at), "auto_backup_").size(), 1u);
  ASSERT_TRUE(s_.cloud->listBackups().empty());

  for (size_t expected : {1u, 1u}) {
    reopen(at);
    s_ = setUp(at);
    bool ended = false;
    s_.service->resumeUnfinishedBackup([&] { ended = true; });
    at.scheduler().runPending();
    EXPECT_TRUE(ended);
    EXPECT_EQ(s_.cloud->listBackups().size(), expected);
    EXPECT_EQ(filesIn(backups(at), "auto_backup_").size(), 1u);
    EXPECT_TRUE(filesIn(backups(at), "quellix_backup_").empty()) << "the export for the upload is deleted";
  }
}

TEST_F(SyncServiceTest, ABackupRefusesToStartWhenTheDiskCannotHoldIt) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  auto s = setUp(at);
  s.service->freeBytes = [](const fs::path&) { return std::optional<uint64_t>(1 << 20); };

  EXPECT_EQ(backgroundBackup(at, *s.service), (Phases{"local", "done"}));
  EXPECT_TRUE(logged("Background backup failed: There is not enough free disk space for a backup: about "));
  EXPECT_TRUE(filesIn(backups(at), "backup_").empty()) << "nothing was written";
  EXPECT_TRUE(s.cloud->listBackups().empty());
  const std::string refused = messageOf(at.await([&](auto done) { s.service->syncToCloud(done); }));
  EXPECT_EQ(refused.rfind("There is not enough free disk space for a backup", 0), 0u) << refused;

  s.service->freeBytes = nullptr;
  at.clock().advanceMilliseconds(30'000);
  EXPECT_EQ(backgroundBackup(at, *s.service), (Phases{"local", "cloud", "done"})) << "still due";
}

TEST_F(SyncServiceTest, AFailedUploadIsKeptForTheSyncStatusUntilOneSucceeds) {
  auto client = standIn.signedUpUser("owner@example.com");
  Installation at(client);
  auto s = setUp(at);
  auto status = std::make_shared<CloudUploadStatus>();
  std::shared_ptr<const Clock> clock(&at.clock(), [](const Clock*) {});
  auto connectivity = std::make_shared<ConnectivityService>(s.network, [] { return true; });
  auto service = std::make_shared<SyncService>(at.storePtr(), s.cloud, connectivity, at.client(), status);
  int told = 0;
  status->addListener([&](const auto&) { ++told; });

  StandIn other;  // a backend that goes away: the upload finds nobody
  auto offline =
      std::make_shared<CloudStorageService>(other.signedUpUser("x@example.com"), clock, at.folders().tempFolder());
  auto failing = std::make_shared<SyncService>(at.storePtr(), offline, connectivity, at.client(), status);
  other.stop();
  EXPECT_EQ(backgroundBackup(at, *failing), (Phases{"local", "cloud", "done"}));
  ASSERT_TRUE(status->problem());
  EXPECT_NE(status->problem()->reason.find("Could not reach the server"), std::string::npos)
      << status->problem()->reason;
  EXPECT_EQ(told, 1);

  changeDatabase(at);
  ASSERT_EQ(at.await([&](auto done) { service->syncToCloud(done); }), nullptr);
  EXPECT_FALSE(status->problem());
  EXPECT_EQ(told, 2);
}

TEST_F(SyncServiceTest, TheProviderIsRebuiltForEachOpenedDatabase) {
  Installation at(standIn.signedUpUser("owner@example.com"));
  testing::TempDir dir;
  auto folders = std::make_shared<UserFolders>(UserFolders::underRoot(dir.path()));
  ProviderContainer container({localStorageServiceProvider.overrideWithValue(at.storePtr()),
                               supabaseClientProvider.overrideWithValue(at.client()),
                               clockProvider.overrideWithValue(std::make_shared<FakeClock>()),
                               foldersProvider.overrideWithValue(std::static_pointer_cast<Folders>(folders)),
                               connectivityProvider.overrideWithValue(std::static_pointer_cast<Connectivity>(
                                   std::make_shared<FakeConnectivity>()))});
  const auto first = container.read(syncServiceProvider);
  EXPECT_EQ(container.read(syncServiceProvider), first);
  at.store().init(std::string("another-user"));
  EXPECT_NE(container.read(syncServiceProvider), first);
}

}  // namespace
}  // namespace quellix
