#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/identity/user_profile_store.h"
#include "core/storage/local_storage_service.h"

namespace quellix {

// The identity services' view of the database service: profiles and the setup flag of whichever
// database is open when they ask.
class LocalUserProfileStore final : public UserProfileStore {
 public:
  explicit LocalUserProfileStore(std::shared_ptr<LocalStorageService> storage) : storage_(std::move(storage)) {}

  std::optional<UserProfile> getUserProfile(const std::string& userId) const override {
    return storage_->getUserProfile(userId);
  }
  std::optional<UserProfile> getFirstUserProfile() const override { return storage_->getFirstUserProfile(); }
  void saveUserProfile(UserProfile& profile) override { storage_->saveUserProfile(profile); }
  bool isSetupComplete() const override { return storage_->isSetupComplete(); }
  std::optional<std::string> openedForUserId() const override { return storage_->openedForUserId(); }

 private:
  std::shared_ptr<LocalStorageService> storage_;
};

}  // namespace quellix
