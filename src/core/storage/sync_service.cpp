#include "core/storage/sync_service.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "core/storage/backup_document.h"
#include "core/util/error.h"
#include "core/util/logger.h"

namespace quellix {

namespace {

using sync_tasks::messageOf;
namespace fs = std::filesystem;

constexpr const char* kAutoBackupPrefix = "auto_backup_";
constexpr const char* kLocalBackupPrefix = "local_backup_";

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The modification time of a plain file, links not followed; none for anything else.
std::optional<DateTime> plainFileModifiedAt(const fs::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return DateTime::fromMicrosecondsSinceEpoch(int64_t{info.st_mtim.tv_sec} * 1'000'000 + info.st_mtim.tv_nsec / 1000);
}

// Lock files, temporary files and the shared-memory index change without a commit. The
// write-ahead log is not among them: every commit lands there before it reaches the main file.
bool countsAsDatabaseFile(const fs::path& file) {
  const std::string name = lowered(file.filename().string());
  for (const char* ending : {".lock", ".wal", ".tmp", "-shm", "-journal"}) {
    if (endsWith(name, ending)) return false;
  }
  return true;
}

bool isLocalBackupName(const std::string& name) {
  return name.find(kAutoBackupPrefix) != std::string::npos || name.find(kLocalBackupPrefix) != std::string::npos;
}

void removeQuietly(const fs::path& file) {
  if (file.empty()) return;
  std::error_code ignored;
  fs::remove(file, ignored);
}

// "auto_backup_2025-01-31T17-05-09.123456.json" for that local time.
std::string autoBackupName(const DateTime& now) {
  std::string text = now.toLocal().toIso8601();
  std::replace(text.begin(), text.end(), ':', '-');
  return kAutoBackupPrefix + text + ".json";
}

// Copies under a temporary name first, so a crash never leaves a half-written file that a
// later restore would take for the newest backup.
void copyAsAutoBackup(const fs::path& exported, const fs::path& target) {
  const fs::path partial = target.parent_path() / (".copying_" + target.filename().string() + ".part");
  std::error_code ec;
  fs::copy_file(exported, partial, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(partial, target, ec);
  if (ec) {
    removeQuietly(partial);
    throw Error("The backup could not be copied to " + target.string() + " (" + ec.message() + ").");
  }
}

}  // namespace

SyncService::SyncService(std::shared_ptr<LocalStorageService> store, std::shared_ptr<CloudStorageService> cloud,
                         std::shared_ptr<ConnectivityService> connectivity, std::shared_ptr<BackendClient> client)
    : store_(std::move(store)),
      cloud_(std::move(cloud)),
      connectivity_(std::move(connectivity)),
      client_(std::move(client)) {}

std::optional<std::string> SyncService::signedInUserId() const {
  if (!client_) return std::nullopt;
  auto session = client_->auth().currentSession();
  if (!session || session->user.id.empty()) return std::nullopt;
  return session->user.id;
}

// ---- the job lock ----

void SyncService::withSyncLock(std::function<void(Done)> job, Done done) {
  queue_.push_back({++lastQueued_, std::move(job), std::move(done)});
  if (!jobRunning_) startNextJob();
}

void SyncService::startNextJob() {
  if (jobRunning_ || queue_.empty()) return;
  QueuedJob entry = std::move(queue_.front());
  queue_.pop_front();
  jobRunning_ = true;
  auto ended = std::make_shared<bool>(false);
  const uint64_t sequence = entry.sequence;
  Done finish = [self = shared_from_this(), sequence, done = std::move(entry.done), ended](std::exception_ptr error) {
    if (*ended) return;
    *ended = true;
    self->jobRunning_ = false;
    self->lastEnded_ = sequence;
    std::vector<std::function<void()>> ready;
    std::erase_if(self->waiters_, [&](auto& waiter) {
      if (waiter.first > sequence) return false;
      ready.push_back(std::move(waiter.second));
      return true;
    });
    for (auto& waiter : ready) waiter();
    // The failure goes to this job's caller only; the next job starts regardless.
    if (done) done(error);
    self->startNextJob();
  };
  try {
    entry.job(finish);
  } catch (...) {
    finish(std::current_exception());
  }
}

void SyncService::whenCurrentJobEnds(std::function<void()> then) {
  if (lastEnded_ >= lastQueued_) return then();
  waiters_.emplace_back(lastQueued_, std::move(then));
}

// ---- what changed since the last backup ----

std::optional<DateTime> SyncService::databaseModifiedAt(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  std::optional<DateTime> latest;
  fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
  if (ec) return std::nullopt;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return std::nullopt;
    if (!countsAsDatabaseFile(it->path())) continue;
    const auto modified = plainFileModifiedAt(it->path());
    if (modified && (!latest || modified->isAfter(*latest))) latest = modified;
  }
  if (ec) return std::nullopt;
  return latest;
}

std::vector<fs::path> SyncService::localBackupsNewestFirst(const fs::path& folder) {
  std::vector<std::pair<DateTime, fs::path>> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!isLocalBackupName(it->path().filename().string())) continue;
    if (auto modified = plainFileModifiedAt(it->path())) found.emplace_back(*modified, it->path());
  }
  if (ec) throw Error("The backups folder " + folder.string() + " could not be read (" + ec.message() + ").");
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first.isAfter(b.first); });
  std::vector<fs::path> paths;
  for (auto& entry : found) paths.push_back(std::move(entry.second));
  return paths;
}

std::optional<DateTime> SyncService::latestLocalBackupTime(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  try {
    const auto backups = localBackupsNewestFirst(folder);
    if (backups.empty()) return std::nullopt;
    return plainFileModifiedAt(backups.front());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void SyncService::pruneOldLocalBackups(const fs::path& folder) {
  try {
    const auto backups = localBackupsNewestFirst(folder);
    for (size_t i = kKeptLocalBackups; i < backups.size(); ++i) removeQuietly(backups[i]);
  } catch (const std::exception&) {
    // A folder that cannot be listed is tidied on the next backup.
  }
}

std::optional<DateTime> SyncService::databaseModifiedAtFor(const std::string& userId) const {
  try {
    return databaseModifiedAt(store_->directories().getDatabaseDir(userId));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool SyncService::hasLocalChangesSinceLastBackup(const std::string& userId) const {
  const auto modified = databaseModifiedAtFor(userId);
  if (!modified) return true;
  std::optional<DateTime> reference = lastKnownDatabaseModifiedAt_;
  if (!reference) {
    try {
      reference = latestLocalBackupTime(store_->directories().getBackupsDir(userId));
    } catch (const std::exception&) {
      reference.reset();
    }
  }
  if (!reference) return true;
  return modified->isAfter(*reference);
}

// ---- background backup ----

void SyncService::performBackgroundBackup(Phase onPhase, std::function<void()> done) {
  Phase phase = [onPhase = std::move(onPhase)](const std::string& name) {
    if (onPhase) onPhase(name);
  };
  withSyncLock(
      [self = shared_from_this(), phase](Done finish) {
        const auto userId = self->signedInUserId();
        if (!userId) return finish(nullptr);
        self->backgroundBackup(*userId, phase, finish);
      },
      [done = std::move(done)](std::exception_ptr error) {
        if (error) Logger::error("Background backup failed: " + messageOf(error));
        if (done) done();
      });
}

void SyncService::backgroundBackup(const std::string& userId, const Phase& phase, Done finish) {
  const DateTime started = now();
  if (lastBackgroundBackupTime_) {
    const int64_t elapsed = lastBackgroundBackupTime_->microsecondsUntil(started);
    if (elapsed < kThrottleMicros) {
      Logger::info("Background backup: skipped (last ran " + std::to_string(elapsed / 1'000'000) + "s ago)");
      phase("done");
      return finish(nullptr);
    }
  }
  store_->init(userId);
  if (!store_->getOrganization()) return finish(nullptr);
  if (!hasLocalChangesSinceLastBackup(userId)) {
    phase("done");
    return finish(nullptr);
  }

  phase("local");
  ExportDataOptions options;
  options.userId = userId;
  store_->exportData(options, [self = shared_from_this(), userId, phase, finish](std::exception_ptr error,
                                                                                  fs::path exported) {
    auto end = [phase, finish, exported] {
      removeQuietly(exported);
      phase("done");
      finish(nullptr);
    };
    if (error) {
      Logger::error("Background backup failed: " + messageOf(error));
      return end();
    }
    try {
      const fs::path folder = self->store_->directories().getBackupsDir(userId);
      copyAsAutoBackup(exported, folder / autoBackupName(self->now()));
      pruneOldLocalBackups(folder);
    } catch (const std::exception& e) {
      Logger::warning(std::string("Background backup: local save failed: ") + e.what());
    }
    self->lastBackgroundBackupTime_ = self->now();
    self->lastKnownDatabaseModifiedAt_ = self->databaseModifiedAtFor(userId).value_or(self->now());

    if (!self->connectivity_ || !self->connectivity_->hasConnection()) return end();
    phase("cloud");
    self->uploadWithLimit(exported, end);
  });
}

void SyncService::uploadWithLimit(const fs::path& exported, std::function<void()> then) {
  // Read before the upload starts: once the limit passes the file is deleted, and a slow upload
  // must still send the whole backup it began with.
  auto bytes = std::make_shared<std::string>();
  try {
    *bytes = readBackupFile(exported);
  } catch (const std::exception& e) {
    Logger::warning(std::string("Background backup: cloud upload failed: ") + e.what());
    return then();
  }
  auto settled = std::make_shared<bool>(false);
  Scheduler* scheduler = store_->scheduler();
  auto timer = std::make_shared<std::optional<Scheduler::TaskId>>();
  if (scheduler != nullptr) {
    *timer = scheduler->postDelayed(std::chrono::seconds(kUploadLimitSeconds), [settled, then] {
      if (*settled) return;
      *settled = true;
      Logger::warning("Background backup: cloud upload timed out after " + std::to_string(kUploadLimitSeconds) +
                      "s \xE2\x80\x94 local copy is safe.");
      then();
    });
  }
  sync_tasks::runOffThread(
      scheduler, [cloud = cloud_, bytes] { cloud->uploadBackupBytes(*bytes); },
      [settled, then, timer, scheduler](std::exception_ptr error) {
        if (*settled) return;  // past the limit: the outcome no longer matters
        *settled = true;
        if (scheduler != nullptr && *timer) scheduler->cancel(**timer);
        if (error) Logger::warning("Background backup: cloud upload failed: " + messageOf(error));
        then();
      });
}

// ---- uploads ----

void SyncService::exportAndUploadToCloud(Done done) {
  const auto userId = signedInUserId();
  if (!userId) return done(std::make_exception_ptr(Error("User must be signed in to export backups.")));
  ExportDataOptions options;
  options.userId = *userId;
  store_->exportData(options, [self = shared_from_this(), done](std::exception_ptr error, fs::path exported) {
    if (error) return done(error);
    auto bytes = std::make_shared<std::string>();
    try {
      *bytes = readBackupFile(exported);
    } catch (...) {
      removeQuietly(exported);
      return done(std::current_exception());
    }
    sync_tasks::runOffThread(
        self->store_->scheduler(), [cloud = self->cloud_, bytes] { cloud->uploadBackupBytes(*bytes); },
        [exported, done](std::exception_ptr uploadError) {
          removeQuietly(exported);
          done(uploadError);
        });
  });
}

void SyncService::performBackgroundUploadIfOnline(std::function<void()> done) {
  withSyncLock(
      [self = shared_from_this()](Done finish) {
        const auto userId = self->signedInUserId();
        if (!userId) return finish(nullptr);
        self->store_->init(userId);
        if (!self->store_->getOrganization() || !self->hasLocalChangesSinceLastBackup(*userId) ||
            !self->connectivity_ || !self->connectivity_->hasConnection()) {
          return finish(nullptr);
        }
        self->exportAndUploadToCloud([self, userId, finish](std::exception_ptr error) {
          if (!error) {
            self->lastKnownDatabaseModifiedAt_ = self->databaseModifiedAtFor(*userId).value_or(self->now());
          }
          finish(error);
        });
      },
      [done = std::move(done)](std::exception_ptr error) {
        if (error) Logger::error("Background upload on resume failed: " + messageOf(error));
        if (done) done();
      });
}

bool SyncService::needsCloseBackupWork() {
  if (jobRunning_ || !queue_.empty()) return false;
  const auto userId = signedInUserId();
  if (!userId) return false;
  if (lastBackgroundBackupTime_ && lastBackgroundBackupTime_->microsecondsUntil(now()) < kThrottleMicros) {
    return false;
  }
  try {
    store_->init(userId);
    if (!store_->getOrganization()) return false;
    return hasLocalChangesSinceLastBackup(*userId);
  } catch (const std::exception& e) {
    Logger::warning(std::string("Close backup check failed: ") + e.what());
    return false;
  }
}

void SyncService::syncToCloud(Done done) {
  withSyncLock(
      [self = shared_from_this()](Done finish) {
        if (!self->signedInUserId()) {
          return finish(std::make_exception_ptr(Error("You must be signed in to sync to cloud.")));
        }
        self->exportAndUploadToCloud(finish);
      },
      std::move(done));
}

// ---- restores ----

void SyncService::restoreFromCloud(Done done) {
  withSyncLock(
      [self = shared_from_this()](Done finish) {
        const auto userId = self->signedInUserId();
        if (!userId) return finish(std::make_exception_ptr(Error("You must be signed in to restore from cloud.")));
        self->store_->init(userId);
        auto downloaded = std::make_shared<fs::path>();
        sync_tasks::runOffThread(
            self->store_->scheduler(),
            [cloud = self->cloud_, downloaded] {
              const auto backups = cloud->listBackups();
              if (backups.empty()) throw Error("No cloud backups found for your account.");
              *downloaded = cloud->downloadBackupToLocal(backups.front().name);
            },
            [self, userId, downloaded, finish](std::exception_ptr error) {
              if (error) return finish(error);
              self->store_->importData(*downloaded, *userId, [downloaded, finish](std::exception_ptr importError) {
                CloudStorageService::removeDownloadedBackup(*downloaded);
                finish(importError);
              });
            });
      },
      std::move(done));
}

void SyncService::restoreFromCloudIfLocalEmpty(std::function<void(bool)> done) {
  const auto userId = signedInUserId();
  if (!userId) return done(false);
  try {
    store_->init(userId);
    if (store_->getOrganization()) return done(false);
  } catch (const std::exception& e) {
    Logger::error(std::string("Auto-restore failed: ") + e.what());
    return done(false);
  }
  auto self = shared_from_this();
  auto fallBack = [self, userId, done] { self->restoreFromLatestLocalBackup(*userId, done); };
  if (!connectivity_ || !connectivity_->hasConnection()) return fallBack();

  auto found = std::make_shared<bool>(false);
  sync_tasks::runOffThread(
      store_->scheduler(), [cloud = cloud_, found] { *found = cloud->hasBackup(); },
      [self, found, fallBack, done](std::exception_ptr error) {
        if (error) {
          Logger::warning("Auto-restore from cloud failed: " + messageOf(error));
          return fallBack();
        }
        if (!*found) return fallBack();
        self->restoreFromCloud([fallBack, done](std::exception_ptr restoreError) {
          if (!restoreError) return done(true);
          Logger::warning("Auto-restore from cloud failed: " + messageOf(restoreError));
          fallBack();
        });
      });
}

void SyncService::restoreFromLatestLocalBackup(const std::string& userId, std::function<void(bool)> done) {
  fs::path newest;
  try {
    const fs::path folder = store_->directories().getBackupsDir(userId);
    const auto backups = localBackupsNewestFirst(folder);
    if (backups.empty()) return done(false);
    newest = backups.front();
  } catch (const std::exception& e) {
    Logger::warning(std::string("Auto-restore from local backup failed: ") + e.what());
    return done(false);
  }
  store_->importData(newest, userId, [newest, done](std::exception_ptr error) {
    if (error) {
      Logger::warning("Auto-restore from local backup failed: " + messageOf(error));
      return done(false);
    }
    Logger::info("Auto-restore from local backup: " + newest.string());
    done(true);
  });
}

}  // namespace quellix
