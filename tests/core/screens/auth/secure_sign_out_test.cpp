/*
 * Checks the sign-out sequence: two backups are attempted, then the local data is wiped, the
 * session forgotten and the backend signed out of. One group of tests runs SecureSignOut over a
 * fake whose steps finish at once, write their names to a log and can be told to fail, so order
 * and early stops are read from that log. The other group runs it over the container's real steps,
 * with a fixture database and an offline transport, and pumps the scheduler until a result
 * arrives. In both groups the wipe depends on at least one good copy, local or uploaded.
 */
#include "core/screens/auth/secure_sign_out.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/screens/auth/container_sign_out_steps.h"
#include "core/backend/backend_client.h"
#include "core/backend/memory_auth_storage.h"
#include "core/identity/permission_providers.h"
#include "core/identity/session_service.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/model/organization.h"
#include "core/model/product.h"
#include "core/platform/memory_preferences.h"
#include "core/platform/platform_providers.h"
#include "core/screens/purchases/purchase_invoice_draft_provider.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/storage_providers.h"
#include "core/util/error.h"
#include "support/offline_backend.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

// Records each step by name; a step named in `failing` throws (or answers with a failure).
class FakeSteps final : public SignOutSteps {
 public:
  std::vector<std::string> log;
  std::set<std::string> failing;
  std::optional<std::string> session = std::string("user-1");
  std::optional<std::string> openUser = std::string("user-1");
  std::vector<std::filesystem::path> existing;  // files "on disk"

  void checkBackendAvailable() override { step("backend"); }
  std::optional<std::string> sessionUserId() const override { return session; }
  std::optional<std::string> openDataUserId() const override { return openUser; }
  DateTime localNow() const override { return DateTime::local(2025, 1, 31, 17, 5, 9, 250); }
  // The counter goes up before the step can fail, so each attempt has its own path and a leftover
  // export can be told from the next one. A failure reaches the caller through the callback rather
  // than as a throw, and then no file is added to `existing`.
  void exportBackup(const std::optional<std::string>& userId, FileDone done) override {
    const std::filesystem::path file = "/exports/export" + std::to_string(++exports_) + ".json";
    try {
      step("export:" + userId.value_or("unauthenticated"));
    } catch (...) {
      return done(std::current_exception(), {});
    }
    existing.push_back(file);
    done(nullptr, file);
  }
  std::filesystem::path backupsDir(const std::optional<std::string>& userId) override {
    step("folder");
    return "/backups/" + userId.value_or("unauthenticated");
  }
  void copyFile(const std::filesystem::path&, const std::filesystem::path& to) override {
    step("copy");
    existing.push_back(to);
  }
  // Logs directly instead of going through step(), so putting "remove" in `failing` has no effect.
  // Erasing an absent path changes nothing.
  void removeFileIfExists(const std::filesystem::path& file) override {
    std::erase(existing, file);
    log.push_back("remove");
  }
  void uploadBackup(const std::filesystem::path&, Done done) override {
    try {
      step("upload");
    } catch (...) {
      return done(std::current_exception());
    }
    done(nullptr);
  }
  void clearAllData(const std::optional<std::string>& userId) override { step("wipe:" + userId.value_or("none")); }
  void clearSession() override { step("forget"); }
  void clearTeamMember() override { step("member"); }
  void invalidateOrganizationState() override { step("invalidate"); }
  void signOutOfBackend() override { step("signOut"); }

 private:
  // The name is logged before the throw, so a failing step still shows up as the last entry of its
  // part of the log.
  void step(const std::string& name) {
    log.push_back(name);
    // Only the part before the colon is looked up: "export:user-1" fails when `failing` holds
    // "export", whatever the user. A name without a colon is compared whole, because substr
    // accepts npos as its length.
    if (failing.count(name.substr(0, name.find(':')))) throw Error(name + " failed");
  }
  int exports_ = 0;
};

struct SignOutRun {
  std::vector<AuthToast> toasts;
  std::optional<SecureSignOut::Result> result;
};

// Runs one sign-out to its end and collects what it reported. The callbacks hold references to the
// local `run`, which works because the fake answers each step before returning; a fake that
// answered later would need another way to wait.
SignOutRun runSignOut(const std::shared_ptr<FakeSteps>& steps) {
  SignOutRun run;
  auto signOut = std::make_shared<SecureSignOut>(steps);
  signOut->run([&](const AuthToast& toast) { run.toasts.push_back(toast); },
               [&](SecureSignOut::Result result) { run.result = result; });
  EXPECT_FALSE(signOut->running());
  return run;
}

// The log up to the wipe when both backups work. The first export is copied into the backups
// folder and then removed; the second is made afresh for the upload and removed as well. Each
// backup thus cleans up its own temporary file.
const std::vector<std::string> kBothBackups = {"backend", "export:user-1", "folder", "copy", "remove",
                                               "export:user-1", "upload", "remove"};

// Takes the first list by value, so appending the tail leaves the shared kBothBackups untouched.
std::vector<std::string> withTail(std::vector<std::string> steps, std::vector<std::string> tail) {
  steps.insert(steps.end(), tail.begin(), tail.end());
  return steps;
}

TEST(SecureSignOutTest, BacksUpTwiceThenWipesForgetsAndSignsOutInThatOrder) {
  auto steps = std::make_shared<FakeSteps>();
  const SignOutRun run = runSignOut(steps);
  EXPECT_EQ(steps->log, withTail(kBothBackups, {"wipe:user-1", "forget", "member", "invalidate", "signOut"}));
  EXPECT_EQ(run.result, SecureSignOut::Result::signedOut);
  EXPECT_TRUE(run.toasts.empty());
  // Only the named copy stays; both exported files are gone.
  EXPECT_EQ(steps->existing, std::vector<std::filesystem::path>{"/backups/user-1/auto_backup_2025-01-31T17-05-09.250.json"});
}

// The wipe goes ahead when either the local copy or the upload succeeded, and is skipped when both
// failed. The local error wins over the offline notice: with "copy" and "upload" both failing,
// just the local error is shown.
TEST(SecureSignOutTest, BackupFailures) {
  struct Row {
    const char* name;
    std::set<std::string> failing;
    std::vector<AuthToast> toasts;
    SecureSignOut::Result result;
    bool wiped;
  };
  const AuthToast localFailed{AuthToastKind::error, "Local Backup Failed! Data might be at risk."};
  const AuthToast offline{AuthToastKind::info, "Offline: Local backup created."};
  // Failing "export" hits both attempts, since each backup makes its own export, so that single
  // name is enough to leave no copy at all. Failing "folder" spoils just the local one, which is
  // why its row also fails "upload".
  const Row rows[] = {
      {"offline with a good local copy", {"upload"}, {offline}, SecureSignOut::Result::signedOut, true},
      {"local copy failed, cloud holds the data", {"copy"}, {localFailed}, SecureSignOut::Result::signedOut, true},
      {"no copy anywhere keeps the data", {"copy", "upload"}, {localFailed}, SecureSignOut::Result::keptData, false},
      {"exports failing keep the data", {"export"}, {localFailed}, SecureSignOut::Result::keptData, false},
      {"backups folder failing", {"folder", "upload"}, {localFailed}, SecureSignOut::Result::keptData, false},
  };
  for (const Row& row : rows) {
    auto steps = std::make_shared<FakeSteps>();
    steps->failing = row.failing;
    const SignOutRun run = runSignOut(steps);
    EXPECT_EQ(run.toasts, row.toasts) << row.name;
    EXPECT_EQ(run.result, row.result) << row.name;
    // Wipe and sign-out are looked up separately, but both must match the same flag: keeping the
    // data also means staying signed in to the backend.
    const bool wiped = std::find(steps->log.begin(), steps->log.end(), "wipe:user-1") != steps->log.end();
    const bool signedOut = std::find(steps->log.begin(), steps->log.end(), "signOut") != steps->log.end();
    EXPECT_EQ(wiped, row.wiped) << row.name;
    EXPECT_EQ(signedOut, row.wiped) << row.name;
  }
}

// Once the backups are done, a throwing step ends the run as `failed` and the steps behind it are
// not reached. Each tail therefore ends with the failing step itself: with "forget" failing, the
// wipe has already happened but "member", "invalidate" and "signOut" are absent.
TEST(SecureSignOutTest, LaterFailuresStopTheSequenceWithTheirText) {
  struct Row {
    const char* failing;
    std::vector<std::string> tail;
  };
  const Row rows[] = {
      {"wipe", {"wipe:user-1"}},
      {"forget", {"wipe:user-1", "forget"}},
      {"signOut", {"wipe:user-1", "forget", "member", "invalidate", "signOut"}},
  };
  for (const Row& row : rows) {
    auto steps = std::make_shared<FakeSteps>();
    steps->failing = {row.failing};
    const SignOutRun run = runSignOut(steps);
    EXPECT_EQ(steps->log, withTail(kBothBackups, row.tail));
    EXPECT_EQ(run.result, SecureSignOut::Result::failed);
    ASSERT_EQ(run.toasts.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // text comes from the thrown error.
    EXPECT_EQ(run.toasts[0].text.rfind("Sign out failed: ", 0), 0u) << run.toasts[0].text;
  }
  // The backend check comes before the first export, so its failure leaves the log with one entry
  // and the data untouched.
  auto steps = std::make_shared<FakeSteps>();
  steps->failing = {"backend"};
  const SignOutRun run = runSignOut(steps);
  EXPECT_EQ(steps->log, std::vector<std::string>{"backend"});
  EXPECT_EQ(run.result, SecureSignOut::Result::failed);
}

// The folder follows the user whose data is open, then the session's user, then no user at all.
// With session "user-2" but the books of "user-1" open, the copy belongs to "user-1"; filing it
// under the session would put one user's books in another's folder.
TEST(SecureSignOutTest, TheOpenUsersFolderHoldsTheCopyWhateverTheSession) {
  struct Row {
    std::optional<std::string> session, openUser;
    std::string folder;
  };
  const Row rows[] = {
      {std::nullopt, std::string("user-1"), "/backups/user-1"},  // session gone, books still open
      {std::string("user-2"), std::string("user-1"), "/backups/user-1"},
      {std::nullopt, std::nullopt, "/backups/unauthenticated"},
      {std::string("user-2"), std::nullopt, "/backups/user-2"},
  };
  for (const Row& row : rows) {
    auto steps = std::make_shared<FakeSteps>();
    steps->session = row.session;
    steps->openUser = row.openUser;
    // With the upload failing, the local copy is what lets the run go on, and it must be the one
    // file left after both exports are removed.
    steps->failing = {"upload"};
    runSignOut(steps);
    ASSERT_EQ(steps->existing.size(), 1u);
    EXPECT_EQ(steps->existing[0].parent_path(), row.folder);
  }
}

// Colons in the time become hyphens, since some file systems refuse them in names. Milliseconds
// are written even when zero: 10:30:00 gives "10-30-00.000".
TEST(SecureSignOutTest, AutoBackupNameUsesLocalTimeWithoutColons) {
  EXPECT_EQ(SecureSignOut::autoBackupName(DateTime::local(2024, 6, 15, 10, 30, 0)),
            "auto_backup_2024-06-15T10-30-00.000.json");
}

// The real steps over a database of "user-1" with the backend out of reach.
class ContainerSignOutTest : public ::testing::Test {
 protected:
  // The scheduler, clock and folders are wrapped with the aliasing constructor of shared_ptr and
  // an empty owner. Such pointers own nothing and delete nothing, so the fixture must outlive the
  // container.
  void SetUp() override {
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        overrideWithValue(localStorageServiceProvider, fixture_.servicePtr()),
        overrideWithValue(supabaseClientProvider, client_),
        sharedPreferencesProvider.overrideWithValue(std::shared_ptr<Preferences>(preferences_)),
        schedulerProvider.overrideWithValue(std::shared_ptr<Scheduler>(std::shared_ptr<Scheduler>(), &fixture_.scheduler())),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &fixture_.clock())),
        foldersProvider.overrideWithValue(std::shared_ptr<Folders>(std::shared_ptr<Folders>(), &folders_)),
    });
  }

  // The real steps may finish through the scheduler, so pending work is run up to ten times until
  // a result is there. The bound turns a stuck sequence into an empty result instead of an endless
  // loop.
  std::optional<SecureSignOut::Result> run(std::vector<AuthToast>& toasts) {
    std::optional<SecureSignOut::Result> result;
    auto signOut = std::make_shared<SecureSignOut>(std::make_shared<ContainerSignOutSteps>(*container_));
    signOut->run([&](const AuthToast& toast) { toasts.push_back(toast); },
                 [&](SecureSignOut::Result r) { result = r; });
    for (int i = 0; i < 10 && !result; ++i) fixture_.scheduler().runPending();
    return result;
  }

  // directory_iterator throws on a missing folder, so an empty list means the folder exists and
  // holds nothing. The order of the names is unspecified.
  std::vector<std::string> backupNames(const std::optional<std::string>& user) {
    std::vector<std::string> names;
    const auto folder = fixture_.service().directories().getBackupsDir(user);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  }

  // Declaration order matters: `folders_` is built from `fixture_`, and `container_` comes last so
  // that it is destroyed first, while the objects it points to without owning are still alive.
  testing::StorageFixture fixture_;
  UserFolders folders_ = fixture_.folders();
  std::shared_ptr<MemoryPreferences> preferences_ = std::make_shared<MemoryPreferences>();
  std::shared_ptr<BackendClient> client_ =
      std::make_shared<BackendClient>(BackendConfig{"http://backend.test", "anon"},
                                      std::make_shared<testing::OfflineTransport>(),
                                      std::make_shared<MemoryAuthStorage>());
  std::unique_ptr<ProviderContainer> container_;
};

TEST_F(ContainerSignOutTest, OfflineWithoutSessionCopiesIntoTheOpenUsersFolderAndEmptiesTheBooks) {
  // The saved profile, team member, loaded organization and held draft are put in place first, so
  // the checks for their absence after the run can't pass merely because nothing was there.
  SessionService(preferences_, std::make_shared<FakeClock>(fixture_.clock().now())).saveLastProfile("user-1", "owner");
  TeamMember member;
  member.name = "Sita";
  container_->notifier(currentTeamMemberProvider).setState(member);
  ASSERT_TRUE(container_->read(organizationProvider).valueOrNull());
  auto& drafts = container_->notifier(purchaseInvoiceDraftProvider);
  drafts.holdDraft(drafts.createNewDraft(fixture_.clock().now(), {}, "call the vendor", std::nullopt, "cash", 0, 3));

  std::vector<AuthToast> toasts;
  EXPECT_EQ(run(toasts), SecureSignOut::Result::signedOut);

  EXPECT_EQ(toasts, (std::vector<AuthToast>{{AuthToastKind::info, "Offline: Local backup created."}}));
  EXPECT_EQ(fixture_.db().collection<Organization>().count(), 0);
  EXPECT_EQ(preferences_->getString(SessionService::kLastProfileIdKey), std::nullopt);
  EXPECT_EQ(container_->read(currentTeamMemberProvider), std::nullopt);
  EXPECT_TRUE(container_->read(purchaseInvoiceDraftProvider).heldDrafts.empty()) << "drafts name the wiped records";
  const auto names = backupNames("user-1");
  ASSERT_EQ(names.size(), 1u) << "only the named copy stays";
  // The name carries the fixture clock's time, and the folder is that of "user-1" although no
  // session was set up; the folder for no user stays empty.
  EXPECT_EQ(names[0], "auto_backup_2024-06-15T10-30-00.000.json");
  EXPECT_TRUE(backupNames(std::nullopt).empty());
}

TEST_F(ContainerSignOutTest, AFailingBackupWriteKeepsTheBooks) {
  // Writes fail from the first one on, so the local backup is lost, and the offline transport
  // rules out the upload. With neither copy made, the organization must still be in the database.
  fixture_.faultyFileSystem().failWritesAfter(0);
  std::vector<AuthToast> toasts;
  EXPECT_EQ(run(toasts), SecureSignOut::Result::keptData);
  EXPECT_EQ(toasts, (std::vector<AuthToast>{{AuthToastKind::error, "Local Backup Failed! Data might be at risk."}}));
  EXPECT_EQ(fixture_.db().collection<Organization>().count(), 1);
}

}  // namespace
}  // namespace quellix
