#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/db/database.h"
#include "core/model/organization.h"
#include "core/model/user_profile.h"
#include "core/state/change_notifier.h"
#include "core/storage/app_directory_service.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"
#include "core/util/subscription.h"

namespace quellix {

// The one door to the database: holds the open database of the signed-in user (or the shared
// "unauthenticated" one) and tells its listeners after every open.
class LocalStorageService : public ChangeNotifier {
 public:
  static constexpr int64_t kMaxDatabaseBytes = int64_t{1024} * 1024 * 1024;

  LocalStorageService(AppDirectoryService directories, Scheduler* scheduler, const Clock& clock);
  ~LocalStorageService() override;

  // Makes the database of `userId` (none: nobody signed in) the open one. Does nothing when it
  // already is. A failure leaves no database open.
  void init(const std::optional<std::string>& userId);

  // The open database; throws when none has been opened.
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

 private:
  AppDirectoryService directories_;
  Scheduler* scheduler_;
  const Clock& clock_;
  std::unique_ptr<db::Database> database_;
  // Closed databases stay allocated so that a handle someone still holds fails cleanly
  // ("The database is closed.") instead of pointing at freed memory.
  std::vector<std::unique_ptr<db::Database>> retired_;
  std::optional<std::string> openedForUserId_;
};

}  // namespace quellix
