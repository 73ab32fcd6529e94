#pragma once

#include <optional>
#include <string>

#include "core/model/user_profile.h"

namespace quellix {

// What the identity services need of the database service: the profiles of the open database
// and whether its organisation's setup is complete. The database service provides it; keeping it
// an interface lets identity sit below storage.
class UserProfileStore {
 public:
  virtual ~UserProfileStore() = default;
  // The first profile whose userId equals `userId` exactly.
  virtual std::optional<UserProfile> getUserProfile(const std::string& userId) const = 0;
  virtual std::optional<UserProfile> getFirstUserProfile() const = 0;
  // Stores the whole record in its own write transaction; assigns `id` on the first save.
  virtual void saveUserProfile(UserProfile& profile) = 0;
  virtual bool isSetupComplete() const = 0;
  // The account whose books are open; none for the shared books used while nobody is signed in.
  virtual std::optional<std::string> openedForUserId() const { return std::nullopt; }
};

}  // namespace quellix
