#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/backend/storage_object.h"
#include "core/screens/admin_settings/backup_ownership_check.h"

namespace quellix {

class CloudStorageService;
class LocalStorageService;

// The service steps behind the backup and restore page, each ending in one call of its `done` on
// the UI thread. Network and file work runs through the storage service's scheduler; the page
// only asks, confirms and shows.
class BackupRestoreActions {
 public:
  using Done = std::function<void(std::exception_ptr error)>;
  using FileDone = std::function<void(std::exception_ptr error, std::filesystem::path file)>;
  using ListDone = std::function<void(std::exception_ptr error, std::vector<StorageObject> backups)>;

  BackupRestoreActions(std::shared_ptr<LocalStorageService> storage, std::shared_ptr<CloudStorageService> cloud);

  // The encrypted export into the open database's backups folder.
  void exportToFile(FileDone done);
  // Reads the chosen backup off the UI thread and tells whether it is `userId`'s own.
  void checkOwnership(const std::filesystem::path& file, const std::string& userId,
                      std::function<void(BackupOwnership)> done);
  // Replaces the database with the backup `file`, which must belong to `userId`.
  void importFile(const std::filesystem::path& file, const std::string& userId, Done done);
  // Exports a plain backup for the signed-in user, keeps a "local_backup_" copy of it in the
  // backups folder (a failed copy is only logged), uploads it, and deletes the plain export in
  // every case, failure included.
  void uploadToCloud(Done done);
  // The newest cloud backups, at most four.
  void listCloudBackups(ListDone done);
  // Downloads a listed backup into a private temporary file; the caller removes it with
  // CloudStorageService::removeDownloadedBackup.
  void downloadCloudBackup(const std::string& objectName, FileDone done);
  // Copies a downloaded backup to where the user chose to save it, replacing a file there.
  static void saveDownloadedCopy(const std::filesystem::path& downloaded, const std::filesystem::path& target);

 private:
  void inBackground(std::function<void()> work, Done then) const;

  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<CloudStorageService> cloud_;
};

}  // namespace quellix
