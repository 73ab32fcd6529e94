#include "core/storage/local_storage_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/db/errors.h"
#include "core/db/thread_reader.h"

#include "core/model/ledger_database.h"
#include "core/model/ledger_day_totals.h"
#include "core/util/error.h"
#include "core/util/idle_priority.h"
#include "core/util/logger.h"
#include "core/util/shutdown.h"
#include "core/util/system_error.h"
#include "core/util/uuid.h"

namespace quellix {

namespace {

// The ledger file holds the owner's books. It is created readable by its owner only before
// SQLite opens it (SQLite gives the -wal and -shm files the main file's mode), and a file an
// earlier version left readable by others is made private, with its companions.
void makeDatabaseFilePrivate(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int code = errno;
    throw SystemError("The database file could not be opened for writing: " + file.string() + " (" +
                          std::strerror(code) + ").",
                      code);
  }
  struct stat info {};
  const bool tightened = ::fstat(fd, &info) == 0 && ((info.st_mode & 077) == 0 || ::fchmod(fd, 0600) == 0);
  ::close(fd);
  if (!tightened) throw Error("The database file could not be made private: " + file.string());
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string companion = file.string() + suffix;
    if (::stat(companion.c_str(), &info) == 0 && (info.st_mode & 077) != 0) ::chmod(companion.c_str(), 0600);
  }
}

constexpr const char* kBooksFileName = "default.sqlite";

// What an import or an export cut short by the end of the program leaves behind: the import's
// staging folder beside the books (a plain copy of a backup's records, even of an encrypted one)
// and an export's temporary file among the backups. Called only while this process holds the
// books, so nothing here belongs to a running copy.
void removeLeftoversOfCutShortWork(const std::filesystem::path& booksFolder, const std::filesystem::path& backupsFolder) {
  auto removeWhere = [](const std::filesystem::path& folder, const auto& isLeftover) {
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::end(it);
         it.increment(error)) {
      if (!isLeftover(it->path().filename().string(), *it)) continue;
      std::error_code ignored;
      std::filesystem::remove_all(it->path(), ignored);
      if (ignored) Logger::warning("A leftover of work cut short could not be removed: " + it->path().string());
    }
  };
  removeWhere(booksFolder, [](const std::string& name, const std::filesystem::directory_entry& entry) {
    std::error_code ignored;
    return name.starts_with(".quellix-restore-") && entry.is_directory(ignored);
  });
  removeWhere(backupsFolder, [](const std::string& name, const std::filesystem::directory_entry& entry) {
    std::error_code ignored;
    return name.starts_with(".") && name.find(".json.tmp-") != std::string::npos && entry.is_regular_file(ignored);
  });
}

// Files moved aside: where each was, where it went.
using MovedFiles = std::vector<std::pair<std::filesystem::path, std::filesystem::path>>;

// Undoes a restore that failed: the new books and their companions go, the damaged ones come back.
void putBack(const MovedFiles& moved, const std::filesystem::path& booksFile) {
  // Only books made after the damaged file was moved aside are removed.
  if (moved.empty() || moved.front().first != booksFile) return;
  // The file back in its place is the damaged one again: nothing is written to it.
  db::noteDamaged(booksFile.string());
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code ignored;
    std::filesystem::remove(booksFile.string() + suffix, ignored);
  }
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    std::error_code ignored;
    std::filesystem::rename(it->second, it->first, ignored);
  }
}

// What the file looks like on disk: a write into it (a checkpoint) changes its time or size.
LocalStorageService::FileState fileStateOf(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return {};
  return {static_cast<int64_t>(info.st_size), int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Opening failed: when the file or its folder cannot be written, that is the cause to name (an
// open of a file that may not be written says no more than "could not be opened").
[[noreturn]] void rethrowWithCause(const std::filesystem::path& file) {
  try {
    throw;
  } catch (const db::StorageError& error) {
    if (error.fault() != db::StorageFault::other && error.fault() != db::StorageFault::readOnly) throw;
    const db::StorageFault found = db::writeFaultOfFiles(file.string());
    if (found == db::StorageFault::other) throw;
    throw db::StorageError(error.what(), found);
  } catch (const SystemError& error) {
    const db::StorageFault found = db::writeFaultOfFiles(file.string());
    if (found == db::StorageFault::other) throw;
    throw db::StorageError(error.what(), found);
  }
}

}  // namespace

LocalStorageService::LocalStorageService(AppDirectoryService directories, Scheduler* scheduler, const Clock& clock)
    : directories_(std::move(directories)),
      scheduler_(scheduler),
      clock_(clock),
      ownerThread_(std::this_thread::get_id()) {}

LocalStorageService::~LocalStorageService() = default;

void LocalStorageService::init(const std::optional<std::string>& userId) {
  if (database_ && userId == openedForUserId_) return;
  retireOpenDatabase();
  lock_.reset();
  const std::filesystem::path folder = directories_.getDatabaseDir(userId);
  auto lock = std::make_unique<BooksLock>(folder, lockHolder_);
  if (std::find(tidied_.begin(), tidied_.end(), folder) == tidied_.end()) {
    try {
      removeLeftoversOfCutShortWork(folder, directories_.getBackupsDir(userId));
    } catch (const std::exception& e) {
      Logger::warning(std::string("Leftovers of work cut short were not looked for: ") + e.what());
    }
    tidied_.push_back(folder);
  }
  db::DatabaseOptions options;
  options.maxSizeBytes = kMaxDatabaseBytes;
  const std::filesystem::path file = folder / kBooksFileName;
  try {
    makeDatabaseFilePrivate(file);
    std::error_code sizeError;
    const uintmax_t bytes = std::filesystem::file_size(file, sizeError);
    options.checkIntact = !sizeError && bytes <= kCheckAtOpenBytes;
    // Large books open before they are checked: until the check finds them sound, nothing is
    // copied into the file, so damage found then leaves it as it was.
    options.holdCheckpoints = !options.checkIntact;
    fileAtOpen_ = fileStateOf(file);
    database_ = openLedgerDatabase(file.string(), scheduler_, options);
  } catch (...) {
    rethrowWithCause(file);
  }
  checkedAtOpen_ = options.checkIntact;
  lock_ = std::move(lock);
  // Books from an earlier version get the journal's kept totals they lack, in one transaction.
  // Without them the books still open: the statements read the lines, or try again.
  try {
    LedgerDayTotals::ensure(*database_);
  } catch (const std::exception& e) {
    Logger::warning(std::string("The journal's totals could not be built: ") + e.what());
  }
  openedForUserId_ = userId;
  {
    const std::lock_guard<std::mutex> lock(readerMutex_);
    readerSource_ = std::make_shared<const db::ReaderSource>(db::readerSourceOf(*database_));
  }
  notifyListeners();
}

void LocalStorageService::retireOpenDatabase() {
  if (!database_) return;
  try {
    database_->close();
  } catch (const std::exception&) {
    // Closing the previous books must not stop the next ones from opening.
  }
  retired_.push_back(std::move(database_));
  openedForUserId_.reset();
}

std::filesystem::path LocalStorageService::booksFile(const std::optional<std::string>& userId) const {
  return directories_.rootPath() / "database" / AppDirectoryService::userFolderName(userId) / kBooksFileName;
}

void LocalStorageService::restoreDamagedBooks(std::filesystem::path backup, const std::optional<std::string>& userId,
                                              ImportDone then) {
  retireOpenDatabase();
  const std::filesystem::path file = booksFile(userId);
  const std::string aside = file.string() + ".damaged-" + std::to_string(clock_.now().millisecondsSinceEpoch());
  MovedFiles moved;
  try {
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const std::filesystem::path from = file.string() + suffix;
      std::error_code missing;
      if (!std::filesystem::exists(from, missing)) continue;
      const std::filesystem::path to = aside + suffix;
      std::filesystem::rename(from, to);
      moved.emplace_back(from, to);
    }
    // New books at the damaged file's place are not damaged.
    db::forgetDamage(file.string());
    init(userId);
  } catch (...) {
    retireOpenDatabase();
    putBack(moved, file);
    then(std::current_exception());
    return;
  }
  importData(std::move(backup), userId.value_or(""),
             [this, file, moved, then = std::move(then)](std::exception_ptr error) {
               if (error) {
                 Logger::error("The damaged books could not be restored from the backup; they are put back as they were.");
                 retireOpenDatabase();
                 putBack(moved, file);
               }
               then(error);
             });
}

void LocalStorageService::checkIntactInBackground(std::function<void(std::exception_ptr)> then) const {
  // A read of the whole file, seconds on large books: at idle priority, so that it does not take a
  // core from the window while the first screens open. It only reads, so leaving need not wait
  // for it: it stops, and the next start checks again.
  const db::Database* checked = database_.get();
  runInBackground([this] { runAtIdlePriority([this] { database().checkIntact([] { return shutdownRequested(); }); }); },
                  [this, checked, then = std::move(then)](std::exception_ptr error) {
                    if (!error && database_ && database_.get() == checked) database_->releaseCheckpoints();
                    if (then) then(error);
                  });
}

bool LocalStorageService::booksFileAsFound() const {
  return !isOpen() || fileStateOf(database_->path()) == fileAtOpen_;
}

db::Database& LocalStorageService::database() const {
  if (std::this_thread::get_id() != ownerThread_) {
    std::shared_ptr<const db::ReaderSource> source;
    {
      const std::lock_guard<std::mutex> lock(readerMutex_);
      source = readerSource_;
    }
    if (!source) throw Error("LocalStorageService.database has not been initialized.");
    return db::readerOnThisThread(*source);
  }
  if (!database_) throw Error("LocalStorageService.database has not been initialized.");
  return *database_;
}

std::optional<Organization> LocalStorageService::getOrganization() const {
  return database().collection<Organization>().filter().findFirst();
}

Subscription LocalStorageService::watchOrganization(std::function<void(const std::optional<Organization>&)> onValue) const {
  onValue(getOrganization());
  return database().collection<Organization>().watch([this, onValue] { onValue(getOrganization()); });
}

void LocalStorageService::saveOrganization(Organization& organization) {
  database().write([&] { database().collection<Organization>().put(organization); });
}

bool LocalStorageService::isSetupComplete() const {
  const auto organization = getOrganization();
  return organization && organization->isSetupComplete;
}

std::optional<UserProfile> LocalStorageService::getFirstUserProfile() const {
  return database().collection<UserProfile>().filter().findFirst();
}

std::optional<UserProfile> LocalStorageService::getUserProfile(const std::string& userId) const {
  return database().collection<UserProfile>().filter().userIdEqualTo(userId).findFirst();
}

void LocalStorageService::saveUserProfile(UserProfile& profile) {
  database().write([&] { database().collection<UserProfile>().put(profile); });
}

void LocalStorageService::ensureInitializedWithDefaults(const std::optional<std::string>& email,
                                                        const std::optional<std::string>& userId) {
  try {
    init(userId);
    if (!getOrganization()) {
      Organization organization;
      organization.orgId = uuidV4();
      organization.name = "My Business";
      organization.establishmentDate = clock_.now();
      organization.dateType = DateType::AD;
      organization.currency = "NPR";
      organization.isSetupComplete = true;
      organization.createdAt = clock_.now();
      saveOrganization(organization);
    }
    const std::string profileUserId = userId.value_or("");
    if (!getUserProfile(profileUserId)) {
      UserProfile profile;
      profile.userId = profileUserId;
      profile.name = "Admin";
      profile.email = email;
      profile.role = UserRole::admin;
      profile.isPinEnabled = false;
      saveUserProfile(profile);
    }
  } catch (const std::exception& e) {
    Logger::error(std::string("Failed to initialize default organization and profile: ") + e.what());
  }
}

}  // namespace quellix
