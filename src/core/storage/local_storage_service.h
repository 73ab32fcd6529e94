#pragma once

#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/db/database.h"
#include "core/db/thread_reader.h"
#include "core/model/organization.h"
#include "core/model/tracking_order.h"
#include "core/model/user_profile.h"
#include "core/state/change_notifier.h"
#include "core/storage/app_directory_service.h"
#include "core/storage/books_lock.h"
#include "core/storage/export_data_options.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"
#include "core/util/subscription.h"

namespace quellix {

class FileSystem;
class SecureStore;
// What an import shares with the worker writing its emergency copy.
struct EmergencyCopy;

// The one door to the database: holds the open database of the signed-in user (or the shared
// "unauthenticated" one) and tells its listeners after every open.
class LocalStorageService : public ChangeNotifier {
 public:
  static constexpr int64_t kMaxDatabaseBytes = int64_t{1024} * 1024 * 1024;

  LocalStorageService(AppDirectoryService directories, Scheduler* scheduler, const Clock& clock);
  ~LocalStorageService() override;

  // Books up to this size are checked for damage as they open; larger ones are left to
  // `checkIntactInBackground`, so the window need not wait for a read of the whole file.
  static constexpr uintmax_t kCheckAtOpenBytes = uintmax_t{16} * 1024 * 1024;

  // Makes the database of `userId` (none: nobody signed in) the open one. Does nothing when it
  // already is. A failure leaves no database open and the books' folder not held. The books are
  // held (BooksLock) before they open: held by another copy, the open fails with
  // BooksOpenElsewhereError. The first time this process holds a folder, what work cut short
  // left there (an import's staging folders, an export's temporary files) is removed. Books of a
  // newer format, or damaged ones (small books are checked here), fail with a db::StorageError
  // saying so, unwritten.
  void init(const std::optional<std::string>& userId);
  // Written into the lock file for a later copy: how to reach this one.
  void setLockHolder(std::string holder) { lockHolder_ = std::move(holder); }
  // Whether the open books were too large to be checked as they opened.
  bool intactUnchecked() const { return isOpen() && !checkedAtOpen_; }
  // Checks the open books for damage on a worker; `then` hears null, or the failure (a
  // db::StorageError of StorageFault::damaged for damage), on the UI thread. Books found sound
  // may then take their log back into the file; leaving stops the check (a failure of another
  // fault), and the next start checks again.
  void checkIntactInBackground(std::function<void(std::exception_ptr)> then) const;
  // Whether the open books' file is still as it was when it opened (its time and size): what
  // the program wrote since is then in the log beside it alone. True when none is open.
  bool booksFileAsFound() const;
  struct FileState {
    int64_t size = -1;
    int64_t modifiedNanoseconds = 0;
    bool operator==(const FileState&) const = default;
  };
  // The database file of `userId`'s books (whether or not they could be opened).
  std::filesystem::path booksFile(const std::optional<std::string>& userId) const;

  // The open database; throws when none has been opened. On any other thread than the one that
  // made this service: that thread's own read-only connection to the same file, so background
  // readers never share the UI thread's connection (and cannot write).
  db::Database& database() const;
  bool isOpen() const { return database_ != nullptr; }
  const std::optional<std::string>& openedForUserId() const { return openedForUserId_; }
  const AppDirectoryService& directories() const { return directories_; }
  const Clock& clock() const { return clock_; }
  Scheduler* scheduler() const { return scheduler_; }

  // The organisation: the first row in id order.
  std::optional<Organization> getOrganization() const;
  // Tells `onValue` the organisation at once, then again after every change of the collection.
  Subscription watchOrganization(std::function<void(const std::optional<Organization>&)> onValue) const;
  void saveOrganization(Organization& organization);
  void updateOrganization(Organization& organization) { saveOrganization(organization); }
  bool isSetupComplete() const;

  std::optional<UserProfile> getFirstUserProfile() const;
  std::optional<UserProfile> getUserProfile(const std::string& userId) const;
  void saveUserProfile(UserProfile& profile);

  // Opens the user's database and creates the default organisation and profile when missing.
  // Never fails to its caller: a failure is logged and what was stored before it stays.
  void ensureInitializedWithDefaults(const std::optional<std::string>& email, const std::optional<std::string>& userId);

  // Backups write through `files` and seal with the key kept in `secureStore`; start-up supplies
  // both before the first export or import. Both must outlive the service.
  void setFileSystem(FileSystem& files) { files_ = &files; }
  void setSecureStore(SecureStore& secureStore) { secureStore_ = &secureStore; }

  // Tracking orders: stored as given (the caller sets the sync markers), listed across every
  // organisation with tombstones, newest date first.
  void saveTrackingOrder(TrackingOrder& order);
  std::vector<TrackingOrder> getTrackingOrders() const;
  // Tells `onList` the list at once, then again after every change of the collection. A failed
  // read ends the live list: `onError` is told and nothing follows.
  Subscription watchTrackingOrders(std::function<void(std::vector<TrackingOrder>)> onList,
                                   std::function<void(std::exception_ptr)> onError = {}) const;

  // Empties every collection in one write transaction, then the logo and template folders of
  // `userId` (else the user the database was opened for). Folder failures are only logged.
  void clearAllData(const std::optional<std::string>& userId = std::nullopt);
  // Removes the organisation's business records in one write transaction and zeroes its four
  // document counters; the organisation, profiles, team, employees and payroll stay.
  void resetOrganizationData();

  // Told on the UI thread when an export ends: the file written, or the failure.
  using ExportDone = std::function<void(std::exception_ptr error, std::filesystem::path file)>;
  // Writes every row of the open database as a backup file ("quellix_backup_<ms>.json" in the
  // owner's backups folder). Reading, encoding and writing happen on a worker, through a second,
  // read-only connection; the file appears under its name only once complete, and never in place
  // of another file ("quellix_backup_<ms>-1.json" when that millisecond's name is taken).
  void exportData(ExportDataOptions options, ExportDone then);

  // Told on the UI thread when an import ends: null, or the failure with its sentence.
  using ImportDone = std::function<void(std::exception_ptr error)>;
  // Replaces the whole open database with the backup in `file`, which must belong to
  // `userId`. Everything is checked and converted first, while an encrypted emergency copy of
  // the current data is exported beside it (removed again when the file is refused); the
  // replacement is one write transaction, so a failure at any point leaves the database as it was.
  void importData(std::filesystem::path file, std::string userId, ImportDone then);
  // Damaged books replaced by a backup, at the person's choice: the damaged file and its
  // companions are kept beside the books under a name of their own (".damaged-<ms>"), new books are
  // opened for `userId` and filled from `backup` (as importData). When that fails, the new books
  // go and the damaged file is put back as it was; `then` hears the failure.
  void restoreDamagedBooks(std::filesystem::path backup, const std::optional<std::string>& userId, ImportDone then);

 private:
  struct ImportJob;
  // Closes the open books, keeping the object for handles still held.
  void retireOpenDatabase();
  FileSystem& backupFiles() const;
  SecureStore& backupSecureStore() const;
  // `work` off the UI thread, then `then` on it; both inline when there is no scheduler.
  void runInBackground(std::function<void()> work, std::function<void(std::exception_ptr)> then) const;
  // An import's emergency copy: an export that tells `copy` when it holds its snapshot of the
  // books and when its worker ends, and stops early once the copy is abandoned.
  void exportData(ExportDataOptions options, std::shared_ptr<EmergencyCopy> copy, ExportDone then);
  void continueImport(std::shared_ptr<ImportJob> job);
  void checkFailed(std::shared_ptr<ImportJob> job, std::exception_ptr error);
  void endImportWhenReady(std::shared_ptr<ImportJob> job);
  void replaceBooks(ImportJob& job);
  void reportImport(ImportJob& job);

  AppDirectoryService directories_;
  Scheduler* scheduler_;
  const Clock& clock_;
  std::unique_ptr<BooksLock> lock_;
  std::string lockHolder_;
  // The folders this process has held, whose leftovers are gone.
  std::vector<std::filesystem::path> tidied_;
  bool checkedAtOpen_ = false;
  FileState fileAtOpen_;
  std::unique_ptr<db::Database> database_;
  // Closed databases stay allocated so that a handle someone still holds fails cleanly
  // ("The database is closed.") instead of pointing at freed memory.
  std::vector<std::unique_ptr<db::Database>> retired_;
  std::optional<std::string> openedForUserId_;
  std::thread::id ownerThread_;
  mutable std::mutex readerMutex_;
  std::shared_ptr<const db::ReaderSource> readerSource_;
  FileSystem* files_ = nullptr;
  SecureStore* secureStore_ = nullptr;
};

}  // namespace quellix
