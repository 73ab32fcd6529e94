#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/backend/backend_client.h"
#include "core/backend/storage_object.h"
#include "core/util/clock.h"

namespace quellix {

// Whole-database backups in the backend's file storage: one folder per account in the bucket
// "user_backups", pruned to the newest three after every upload. It stores whatever file it is
// given; encryption is the caller's matter.
//
// Every call but `currentUserId` waits on the network: run it through
// Scheduler::runInBackground, never on the UI thread.
class CloudStorageService {
 public:
  static constexpr const char* kBucket = "user_backups";
  static constexpr const char* kObjectPrefix = "backup_";
  static constexpr const char* kDownloadPrefix = "quellix_cloud_";
  static constexpr size_t kKeptBackups = 3;
  static constexpr size_t kListedBackups = 4;

  // `tempFolder` is the system's temporary folder; downloads go into private folders below it.
  CloudStorageService(std::shared_ptr<BackendClient> client, std::shared_ptr<const Clock> clock,
                      std::filesystem::path tempFolder);
  virtual ~CloudStorageService() = default;

  // The signed-in user's id; none when nobody is signed in.
  std::optional<std::string> currentUserId() const;

  // Backups larger than this go up through the storage's resumable upload, in chunks.
  static constexpr int64_t kSingleRequestBytes = int64_t{6} * 1024 * 1024;

  // Uploads the file under a name of its own (objectNameFor), never replacing another backup,
  // then prunes the folder to the newest three.
  void uploadBackup(const std::filesystem::path& file);
  // The same for `size` bytes read from `in`, which the upload may read more than once.
  virtual void uploadBackupFrom(std::istream& in, int64_t size);
  // The same for a backup already read into memory.
  void uploadBackupBytes(std::string_view bytes);
  // Up to four backups, newest first.
  virtual std::vector<StorageObject> listBackups();
  bool hasBackup() { return !listBackups().empty(); }
  // Downloads the named backup into "quellix_cloud_<name>" inside a new folder that only this
  // user can open, and returns that file. Give it to removeDownloadedBackup when done.
  virtual std::filesystem::path downloadBackupToLocal(const std::string& objectName);

  // Deletes a file written by downloadBackupToLocal and its private folder; never fails.
  static void removeDownloadedBackup(const std::filesystem::path& file);
  // "backup_2025-01-31T17-05-09_123456_9f2c41d0.json" for that local time: the time to the
  // second, as readers of the names expect, then its microseconds and `tag` (random hex), so
  // two uploads within one second, even from two machines, never share a name, and names
  // still sort by time.
  static std::string objectNameFor(const DateTime& localTime, const std::string& tag);

  // For tests: a smaller size above which uploads go up in chunks, and the chunk size.
  void setChunking(int64_t singleRequestBytes, int64_t chunkBytes) {
    singleRequestBytes_ = singleRequestBytes;
    chunkBytes_ = chunkBytes;
  }

 private:
  std::vector<StorageObject> listFolder(const std::string& userId);
  void cleanupOldBackups(const std::string& userId);

  std::shared_ptr<BackendClient> client_;
  std::shared_ptr<const Clock> clock_;
  std::filesystem::path tempFolder_;
  int64_t singleRequestBytes_ = kSingleRequestBytes;
  int64_t chunkBytes_ = StorageClient::kResumableChunkBytes;
};

}  // namespace quellix
