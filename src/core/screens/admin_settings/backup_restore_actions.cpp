/*
 * Runs the export, import, upload, listing and download steps of the backup page on top of the
 * local and cloud storage services. Slow work goes to the scheduler and its outcome comes back
 * through a callback, with failures carried as an exception_ptr. Results that a background step
 * produces travel in a shared object, written by the work and read by the completion that follows
 * it. The upload is the longest chain: export, local copy, upload, then removal of the export.
 */
#include "core/screens/admin_settings/backup_restore_actions.h"

#include <system_error>

#include "core/screens/admin_settings/backup_choice.h"
#include "core/storage/cloud_storage_service.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"
#include "core/util/logger.h"
#include "core/util/scheduler.h"

namespace quellix {

namespace {

// `work` off the UI thread, then `then` on it; both inline without a scheduler.
void runActionInBackground(Scheduler* scheduler, std::function<void()> work, BackupRestoreActions::Done then) {
  // With a scheduler this returns at once and `then` comes later; without one, `then` has already
  // run when the call returns. Callers must work in both orders.
  if (scheduler) {
    scheduler->runInBackground(std::move(work), std::move(then));
    return;
  }
  // The inline path catches everything, so a failure reaches `then` just as a scheduled one would
  // and never escapes to the caller.
  std::exception_ptr error;
  try {
    work();
  } catch (...) {
    error = std::current_exception();
  }
  then(error);
}

// The error_code form of remove does not throw on a file system error, so the caller's `done` is
// still reached. An empty path means there was no export to remove.
void deletePlainExport(const std::filesystem::path& file) {
  if (file.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

}  // namespace

BackupRestoreActions::BackupRestoreActions(std::shared_ptr<LocalStorageService> storage,
                                           std::shared_ptr<CloudStorageService> cloud)
    : storage_(std::move(storage)), cloud_(std::move(cloud)) {}

void BackupRestoreActions::inBackground(std::function<void()> work, Done then) const {
  runActionInBackground(storage_->scheduler(), std::move(work), std::move(then));
}

void BackupRestoreActions::exportToFile(FileDone done) {
  ExportDataOptions options;
  options.encryptOnDisk = true;
  storage_->exportData(options, std::move(done));
}

void BackupRestoreActions::checkOwnership(const std::filesystem::path& file, const std::string& userId,
                                          std::function<void(BackupOwnership)> done) {
  // Starts as unreadable, so the result is a refusal until the check has really finished.
  auto ownership = std::make_shared<BackupOwnership>(BackupOwnership::unreadable);
  inBackground([file, userId, ownership] { *ownership = checkBackupFileOwnership(file, userId); },
               [ownership, done = std::move(done)](std::exception_ptr error) {
                 done(error ? BackupOwnership::unreadable : *ownership);
               });
}

void BackupRestoreActions::importFile(const std::filesystem::path& file, const std::string& userId, Done done) {
  storage_->importData(file, userId, std::move(done));
}

void BackupRestoreActions::uploadToCloud(Done done) {
  const std::optional<std::string> userId = cloud_->currentUserId();
  // Checked before the export starts, so no plain file is written when nobody is signed in. `done`
  // runs directly in this case.
  if (!userId) return done(std::make_exception_ptr(Error("Cannot upload backup: no signed-in user.")));
  ExportDataOptions options;
  options.userId = userId;
  // The page may be gone before the export ends: the steps hold the services, not this object.
  std::shared_ptr<LocalStorageService> storage = storage_;
  std::shared_ptr<CloudStorageService> cloud = cloud_;
  storage_->exportData(options, [storage, cloud, userId, done = std::move(done)](std::exception_ptr error,
                                                                               std::filesystem::path file) {
    if (error) {
      // A failed export may still hand over a path, so that file is removed before the error is
      // reported.
      deletePlainExport(file);
      return done(error);
    }
    try {
      // The copy is made before the upload is started, because the upload's completion deletes
      // `file`.
      const std::filesystem::path copy =
          storage->directories().getBackupsDir(userId) / localBackupCopyName(storage->clock().now());
      std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
      // The copy holds the same unencrypted records as the export, so its permissions are replaced
      // with read and write for the owner only.
      std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::replace);
    } catch (const std::exception& copyFailure) {
      Logger::warning(std::string("Local Auto-Backup failed: ") + copyFailure.what());
    }
    // `file` is captured by value in both steps, since the export callback has returned by the
    // time they run under a scheduler.
    runActionInBackground(storage->scheduler(), [cloud, file] { cloud->uploadBackup(file); },
                 [file, done](std::exception_ptr uploadError) {
                   // The plain export holds every record unencrypted: it never outlives the upload.
                   deletePlainExport(file);
                   done(uploadError);
                 });
  });
}

void BackupRestoreActions::listCloudBackups(ListDone done) {
  auto backups = std::make_shared<std::vector<StorageObject>>();
  std::shared_ptr<CloudStorageService> cloud = cloud_;
  inBackground([cloud, backups] { *backups = cloud->listBackups(); },
               [backups, done = std::move(done)](std::exception_ptr error) { done(error, std::move(*backups)); });
}

void BackupRestoreActions::downloadCloudBackup(const std::string& objectName, FileDone done) {
  auto file = std::make_shared<std::filesystem::path>();
  std::shared_ptr<CloudStorageService> cloud = cloud_;
  inBackground(
      [cloud, objectName, file] {
        try {
          // Called only for its refusal; the returned name is the same as `objectName`. It runs
          // inside the work so that a bad name arrives through `done` like a failed download, with
          // the same prefix.
          checkedBackupFileName(objectName);
        } catch (const std::exception& refusal) {
          throw Error(std::string("Failed to download backup: ") + refusal.what());
        }
        *file = cloud->downloadBackupToLocal(objectName);
      },
      [file, done = std::move(done)](std::exception_ptr error) { done(error, *file); });
}

void BackupRestoreActions::saveDownloadedCopy(const std::filesystem::path& downloaded,
                                              const std::filesystem::path& target) {
  // Throws on failure, unlike the steps that report through a callback, so the caller has to
  // catch.
  std::filesystem::copy_file(downloaded, target, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace quellix
