// Backup files: export through a read-only connection on a worker, import with its checks, the
// emergency copy and the replacement in one write transaction.
#include <openssl/crypto.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/crypto/bytes.h"
#include "core/model/ledger_database.h"
#include "core/platform/file_system.h"
#include "core/platform/secure_store.h"
#include "core/storage/backup_crypto.h"
#include "core/storage/backup_document.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/sync_tasks.h"
#include "core/util/error.h"
#include "core/util/logger.h"
#include "core/util/shutdown.h"

namespace quellix {

namespace {

constexpr uint32_t kBackupFileMode = 0600;

const char* const kReadFailed =
    "Could not read the backup file. Make sure the file is accessible and not corrupted.\n\nDetails: ";
const char* const kNotJson =
    "The backup file is not valid JSON. The file may be corrupted or not a Quellix backup.\n\nDetails: ";
const char* const kDecryptFailed =
    "Could not decrypt this backup. It may be corrupted, tampered with, or created on a different "
    "installation.\n\nDetails: ";
const char* const kDatabaseSwitched = "Another database was opened while the backup was being read.";

void wipe(crypto::Bytes& key) {
  if (!key.empty()) OPENSSL_cleanse(key.data(), key.size());
}

// Runs `step`; any failure becomes a quellix::Error reading `prefix` followed by its cause, except
// one to set the records aside, which is no fault of the file.
template <typename F>
auto withMessage(const char* prefix, F&& step) {
  try {
    return step();
  } catch (const BackupStagingError&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(prefix + std::string(e.what()));
  }
}

// Backups hold the whole business: their folder is the user's alone, whoever created it.
void makeFolderPrivate(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
  if (ec) Logger::warning("The backups folder could not be made private: " + ec.message());
}

}  // namespace

struct EmergencyCopy {
  // Set when the file was refused while the copy was being written: the copy stops, and its
  // unfinished file goes.
  std::atomic<bool> abandoned = false;
  // The replacement may begin before the copy ends, once the copy has no more records left to
  // write than the replacement has to store: the window, which the replacement holds until the
  // copy ends, then waits for the copy no longer than for the replacement's own work (a small
  // backup restored over large books does not hold it for the whole copy). The copy counts its
  // records as it takes its snapshot of the books (-1 until then); from then on, replacing the
  // books no longer changes what it holds. The import sets how many records it stores once the
  // file passed its checks (-1 until then).
  std::atomic<int64_t> recordsLeft = -1;
  std::atomic<int64_t> replacementRecords = -1;
  // Called once on the worker when the copy becomes nearly done.
  std::function<void()> onNearlyDone;

  bool nearlyDone() const {
    const int64_t left = recordsLeft.load();
    return left >= 0 && left <= replacementRecords.load();
  }

  void markWorkerEnded() {
    const std::lock_guard lock(mutex_);
    workerEnded_ = true;
    changed_.notify_all();
  }
  void waitForWorker() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return workerEnded_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool workerEnded_ = false;
};

namespace {

struct ExportJob {
  std::string databasePath;
  DateTime timestamp;
  std::optional<std::string> owner;
  std::filesystem::path file;
  FileSystem* files = nullptr;
  bool encrypt = false;
  crypto::Bytes key;
  // An import's emergency copy, or none.
  std::shared_ptr<EmergencyCopy> copy;

  ExportJob() = default;
  ExportJob(const ExportJob&) = delete;
  ExportJob& operator=(const ExportJob&) = delete;
  ~ExportJob() { wipe(key); }
};

// An export still running when the program leaves ends, and its unfinished file with it; the
// books are unchanged, so the backup is still due at the next start.
void stopWhenLeaving(const ExportJob& job) {
  if (shutdownRequested()) throw Error("The backup was stopped because the program is closing.");
  if (job.copy && job.copy->abandoned.load()) throw Error("The emergency copy is not needed: the import was refused.");
}

// The worker's part of an export. Reads one consistent snapshot through its own read-only
// connection, so the UI thread's connection is never held up, and names the file only once it is
// complete. A backup never replaces another file, even one named for the same millisecond: an
// import that drops its unused emergency copy must remove only the file it wrote.
void writeBackupFile(ExportJob& job) {
  db::DatabaseOptions options;
  options.readOnly = true;
  const std::unique_ptr<db::Database> source =
      db::Database::open(job.databasePath, allCollectionSchemas(), nullptr, options);
  source->exec("BEGIN");
  // An import's copy says when it is nearly done, once.
  bool toldNearlyDone = false;
  const auto tellWhenNearlyDone = [&] {
    if (toldNearlyDone || !job.copy->nearlyDone()) return;
    toldNearlyDone = true;
    if (job.copy->onNearlyDone) job.copy->onNearlyDone();
  };
  std::function<void()> onRecord;
  if (job.copy) {
    // The first read fixes the snapshot the whole copy is written from.
    job.copy->recordsLeft.store(countBackupRecords(*source));
    tellWhenNearlyDone();
    onRecord = [&] {
      job.copy->recordsLeft.fetch_sub(1);
      tellWhenNearlyDone();
    };
  }
  if (!job.encrypt) {
    job.file = job.files->writeNewFile(job.file, kBackupFileMode, [&](WritableFile& out) {
      writeBackupDocument(
          *source, job.timestamp, job.owner,
          [&](std::string_view piece) {
            stopWhenLeaving(job);
            out.append(piece);
          },
          onRecord);
    });
  } else {
    // The envelope's text, written around the payload rather than copied into a JSON value; the
    // document is sealed and encoded piece by piece as it is written, never held whole.
    std::string head = encryptedBackupWrapper(job.owner ? Json(*job.owner) : Json(nullptr), "").dump();
    head.resize(head.size() - 2);  // drop the empty payload's closing quote and brace
    job.file = job.files->writeNewFile(job.file, kBackupFileMode, [&](WritableFile& out) {
      out.append(head);
      BackupPayloadWriter payload(job.key, [&](std::string_view piece) { out.append(piece); });
      writeBackupDocument(
          *source, job.timestamp, job.owner,
          [&](std::string_view piece) {
            stopWhenLeaving(job);
            payload.append(piece);
          },
          onRecord);
      payload.finish();
      out.append("\"}");
    });
  }
  source->exec("COMMIT");
}

}  // namespace

struct LocalStorageService::ImportJob {
  std::filesystem::path file;
  std::string userId;
  ImportDone then;
  FileSystem* files = nullptr;
  db::Database* target = nullptr;
  DateTime now;
  // Where the records are set aside while they are checked: beside the books.
  std::filesystem::path stagingFolder;
  // The document's text, let go once it has been checked.
  std::string text;
  ParsedBackup parsed;
  Json outerOwner;
  bool encrypted = false;
  BackupKeys keys;
  // The emergency copy is written while the file is read and checked. The books are replaced
  // once the file passed and the copy is nearly done (or ended); the replacement commits only
  // after the copy's worker ended, and the import reports then.
  std::shared_ptr<EmergencyCopy> copy = std::make_shared<EmergencyCopy>();
  bool copyNearlyDone = false;
  bool copyDone = false;
  std::exception_ptr copyError;
  std::optional<std::filesystem::path> emergencyCopy;
  bool checkDone = false;
  std::exception_ptr checkError;
  bool replaced = false;
  std::optional<std::string> replaceError;
  bool ended = false;

  ~ImportJob() { wipeBackupKeys(keys); }

  // Steps that need no secure store: read and decode the file; for a plain document its
  // records are converted on the way, to check them.
  void readAndDecode() {
    // Judged by its size before a byte is read, so an oversized file costs no memory.
    std::error_code sizeError;
    const uintmax_t size = std::filesystem::file_size(file, sizeError);
    if (!sizeError && size > kMaxBackupFileBytes) {
      throw Error("This backup file is too large to restore: it holds " + std::to_string(size >> 20) +
                  " MB, and a backup can hold at most " + std::to_string(kMaxBackupFileBytes >> 20) +
                  " MB. Your data was not changed.");
    }
    text = withMessage(kReadFailed, [&] {
      std::optional<std::string> contents = files->readFileIfExists(file);
      if (!contents) throw Error("The file " + file.string() + " does not exist.");
      requireUtf8(*contents);
      return std::move(*contents);
    });
    parsed = withMessage(kNotJson, [&] { return parseBackupRootTakingText(text, FakeClock(now), stagingFolder); });
    const auto owner = parsed.root.find("exportedForUserId");
    outerOwner = owner == parsed.root.end() ? Json(nullptr) : *owner;
    encrypted = isEncryptedBackupWrapper(parsed.root);
    // The text is done with (an envelope's payload, kept in the root, holds the document).
    std::string().swap(text);
    if (encrypted) parsed.staging.reset();
  }

  void openEnvelope() {
    ParsedBackup inner = withMessage(
        kDecryptFailed, [&] { return openBackupEnvelope(keys, parsed.root, FakeClock(now), text, stagingFolder); });
    wipeBackupKeys(keys);
    requireEnvelopeOwner(outerOwner, inner.root);
    parsed = std::move(inner);
  }

  // The checks run before any conversion error is reported, in the reader's order.
  void check() {
    // The records are set aside: the text is no longer needed, whatever the checks say.
    std::string().swap(text);
    checkBackupDocument(parsed.root, userId);
    requireConvertedRecords(parsed);
    parsed.root = Json();
  }

  // The set-aside records go with their folder as soon as they are of no more use.
  void dropStaging() { parsed.staging.reset(); }
};

FileSystem& LocalStorageService::backupFiles() const {
  if (files_ == nullptr) throw Error("Backups are not available: the database service was given no file system.");
  return *files_;
}

SecureStore& LocalStorageService::backupSecureStore() const {
  if (secureStore_ == nullptr)
    throw Error("Encrypted backups are not available: the database service was given no secure store.");
  return *secureStore_;
}

void LocalStorageService::runInBackground(std::function<void()> work,
                                          std::function<void(std::exception_ptr)> then) const {
  if (scheduler_ != nullptr) {
    scheduler_->runInBackground(std::move(work), std::move(then));
    return;
  }
  std::exception_ptr error;
  try {
    work();
  } catch (...) {
    error = std::current_exception();
  }
  then(error);
}

void LocalStorageService::exportData(ExportDataOptions options, ExportDone then) {
  exportData(std::move(options), nullptr, std::move(then));
}

void LocalStorageService::exportData(ExportDataOptions options, std::shared_ptr<EmergencyCopy> copy, ExportDone then) {
  auto job = std::make_shared<ExportJob>();
  job->copy = std::move(copy);
  std::exception_ptr failure;
  try {
    job->databasePath = database().path();
    job->owner = options.userId ? options.userId : openedForUserId_;
    job->timestamp = clock_.now();
    const std::filesystem::path folder = directories_.getBackupsDir(job->owner);
    makeFolderPrivate(folder);
    job->file = folder / ("quellix_backup_" + std::to_string(job->timestamp.millisecondsSinceEpoch()) + ".json");
    job->files = &backupFiles();
    job->encrypt = options.encryptOnDisk;
    // The secure store is the UI thread's; the worker only gets the key.
    if (job->encrypt) job->key = loadOrCreateAes256Key(backupSecureStore());
  } catch (...) {
    failure = std::current_exception();
  }
  // A failure before the worker starts is reported the same way as one inside it.
  runInBackground(
      [job, failure] {
        struct Ended {
          EmergencyCopy* copy;
          ~Ended() {
            if (copy) copy->markWorkerEnded();
          }
        } ended{job->copy.get()};
        if (failure) std::rethrow_exception(failure);
        writeBackupFile(*job);
      },
      [job, then = std::move(then)](std::exception_ptr error) {
        then(error, error ? std::filesystem::path() : job->file);
      });
}

void LocalStorageService::importData(std::filesystem::path file, std::string userId, ImportDone then) {
  auto job = std::make_shared<ImportJob>();
  job->file = std::move(file);
  job->userId = std::move(userId);
  job->then = std::move(then);
  job->now = clock_.now();
  std::exception_ptr failure;
  try {
    job->files = &backupFiles();
    job->target = &database();
    job->stagingFolder = std::filesystem::path(job->target->path()).parent_path();
  } catch (...) {
    failure = std::current_exception();
  }
  // Without books to replace there is nothing to copy.
  job->copyDone = failure != nullptr;
  runInBackground(
      [job, failure] {
        if (failure) std::rethrow_exception(failure);
        job->readAndDecode();
        if (!job->encrypted) job->check();
      },
      [this, job](std::exception_ptr error) {
        if (error) return checkFailed(job, error);
        if (job->encrypted) return continueImport(job);
        job->checkDone = true;
        endImportWhenReady(job);
      });
  if (failure) return;
  // The copy of the books about to be replaced is written on a worker of its own while the file
  // is read and checked, and goes on while the books are replaced once it is nearly done. A
  // refused file stops it and removes what it wrote.
  if (scheduler_ != nullptr) {
    job->copy->onNearlyDone = [this, weak = std::weak_ptr<ImportJob>(job)] {
      scheduler_->post([this, weak] {
        const std::shared_ptr<ImportJob> job = weak.lock();
        if (!job) return;
        job->copyNearlyDone = true;
        endImportWhenReady(job);
      });
    };
  }
  ExportDataOptions emergency;
  emergency.userId = job->userId;
  emergency.encryptOnDisk = true;
  exportData(emergency, job->copy, [this, job](std::exception_ptr error, std::filesystem::path copy) {
    job->copyDone = true;
    if (error) {
      job->copyError = error;
    } else {
      job->emergencyCopy = copy;
    }
    endImportWhenReady(job);
  });
}

void LocalStorageService::continueImport(std::shared_ptr<ImportJob> job) {
  std::exception_ptr failure;
  try {
    withMessage(kDecryptFailed, [&] {
      requireBackupPayload(job->parsed.root);
      job->keys = loadBackupKeys(backupSecureStore());
    });
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) return checkFailed(job, failure);
  runInBackground(
      [job] {
        job->openEnvelope();
        job->check();
      },
      [this, job](std::exception_ptr error) {
        if (error) return checkFailed(job, error);
        job->checkDone = true;
        endImportWhenReady(job);
      });
}

void LocalStorageService::checkFailed(std::shared_ptr<ImportJob> job, std::exception_ptr error) {
  job->copy->abandoned.store(true);
  job->checkError = error;
  job->checkDone = true;
  endImportWhenReady(job);
}

void LocalStorageService::endImportWhenReady(std::shared_ptr<ImportJob> job) {
  if (!job->checkDone || job->ended) return;
  // Nothing is replaced, so there is nothing for an emergency copy to keep.
  const auto dropCopy = [&] {
    if (!job->emergencyCopy) return;
    try {
      job->files->removeFile(*job->emergencyCopy);
    } catch (const std::exception& e) {
      Logger::warning(std::string("ImportData: the unused emergency backup could not be removed: ") + e.what());
    }
    job->emergencyCopy.reset();
  };
  if (job->checkError) {
    if (!job->copyDone) return;
    job->ended = true;
    job->dropStaging();
    dropCopy();
    return job->then(job->checkError);
  }
  if (!job->replaced) {
    if (database_.get() != job->target) {
      // Neither a copy of another user's data under this owner nor a write into their database.
      if (!job->copyDone) return;
      job->ended = true;
      job->dropStaging();
      dropCopy();
      return job->then(std::make_exception_ptr(
          Error("Import failed during database write.\n\nDetails: " + std::string(kDatabaseSwitched))));
    }
    // Said before the copy is asked how far it is: the copy's worker then either finds the
    // number and says it is nearly done, or has already written enough for the answer here.
    job->copy->replacementRecords.store(job->parsed.stagedRecords);
    if (!job->copyDone && !job->copyNearlyDone && !job->copy->nearlyDone()) return;
    job->replaced = true;
    replaceBooks(*job);
  }
  if (!job->copyDone) return;
  job->ended = true;
  reportImport(*job);
}

void LocalStorageService::replaceBooks(ImportJob& job) {
  try {
    // A copy still being written reads its own snapshot of the books; the replacement commits
    // once the copy's worker has ended, so the books are never replaced while their copy is
    // still being written.
    replaceDatabaseContents(*job.target, job.parsed, [&] {
      if (!job.copyDone) job.copy->waitForWorker();
    });
  } catch (const std::exception& e) {
    // Logged once the copy has ended, after the line that says where the copy is.
    job.replaceError = e.what();
  }
  job.dropStaging();
}

void LocalStorageService::reportImport(ImportJob& job) {
  if (job.copyError) {
    Logger::warning("ImportData: could not create emergency backup before import. Proceeding anyway. Error: " +
                    sync_tasks::messageOf(job.copyError));
  } else {
    Logger::info("ImportData: emergency backup created at " + job.emergencyCopy->string());
  }
  if (job.replaceError) {
    Logger::error("ImportData: the database write failed: " + *job.replaceError);
    std::string message = "Import failed during database write.";
    if (job.emergencyCopy) {
      message += "\n\nYour data before the import attempt was backed up to:\n" + job.emergencyCopy->string();
    }
    message += "\n\nDetails: ";
    message += *job.replaceError;
    return job.then(std::make_exception_ptr(Error(message)));
  }
  job.then(nullptr);
}

}  // namespace quellix
