#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/model/enums.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// The local profile of one backend account on this machine, with the state of the application
// lock. It names no organisation.
struct UserProfile {
  int64_t id = db::kAutoIncrement;
  std::string userId;
  std::string name;
  std::optional<std::string> email;
  std::optional<std::string> avatarPath;
  UserRole role = UserRole::admin;
  std::optional<std::string> pinHash;
  bool isPinEnabled = false;
  std::optional<int64_t> pinLength;
  std::optional<std::string> recoveryCodeHash;
  std::optional<DateTime> recoveryCodeCreated;
  bool recoveryCodeUsed = false;
  int64_t recoveryAttempts = 0;
  std::optional<DateTime> recoveryLockoutUntil;

  Json toJson() const;
  static UserProfile fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<UserProfile>> schema();
};

class UserProfileQuery : public db::QueryBuilder<UserProfile, UserProfileQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  UserProfileQuery& userIdEqualTo(const std::string& userId) { return equalTo("userId", userId); }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::UserProfile> {
  using type = quellix::UserProfileQuery;
};
