#include "core/storage/local_storage_service.h"

#include "core/model/ledger_database.h"
#include "core/util/error.h"
#include "core/util/logger.h"
#include "core/util/uuid.h"

namespace quellix {

LocalStorageService::LocalStorageService(AppDirectoryService directories, Scheduler* scheduler, const Clock& clock)
    : directories_(std::move(directories)), scheduler_(scheduler), clock_(clock) {}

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
  database_ = openLedgerDatabase((folder / "default.sqlite").string(), scheduler_, options);
  openedForUserId_ = userId;
  notifyListeners();
}

db::Database& LocalStorageService::database() const {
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
