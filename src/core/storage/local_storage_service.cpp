#include "core/storage/local_storage_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "core/db/thread_reader.h"

#include "core/model/ledger_database.h"
#include "core/model/ledger_day_totals.h"
#include "core/util/error.h"
#include "core/util/logger.h"
#include "core/util/uuid.h"

namespace quellix {

namespace {

// The ledger file holds the owner's books. It is created readable by its owner only before
// SQLite opens it (SQLite gives the -wal and -shm files the main file's mode), and a file an
// earlier version left readable by others is made private, with its companions.
void makeDatabaseFilePrivate(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw Error("The database file could not be created: " + file.string());
  struct stat info {};
  const bool tightened = ::fstat(fd, &info) == 0 && ((info.st_mode & 077) == 0 || ::fchmod(fd, 0600) == 0);
  ::close(fd);
  if (!tightened) throw Error("The database file could not be made private: " + file.string());
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string companion = file.string() + suffix;
    if (::stat(companion.c_str(), &info) == 0 && (info.st_mode & 077) != 0) ::chmod(companion.c_str(), 0600);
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
  if (database_) {
    try {
      database_->close();
    } catch (const std::exception&) {
      // Closing the previous user's database must not stop the next one from opening.
    }
    retired_.push_back(std::move(database_));
    openedForUserId_.reset();
  }
  const std::filesystem::path folder = directories_.getDatabaseDir(userId);
  db::DatabaseOptions options;
  options.maxSizeBytes = kMaxDatabaseBytes;
  const std::filesystem::path file = folder / "default.sqlite";
  makeDatabaseFilePrivate(file);
  database_ = openLedgerDatabase(file.string(), scheduler_, options);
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
