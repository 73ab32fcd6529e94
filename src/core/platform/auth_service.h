#pragma once

#include <functional>
#include <optional>

#include "core/backend/auth_user.h"
#include "core/util/subscription.h"

namespace quellix {

// The signed-in backend account, as the services that attribute postings see it. It stays the
// backend account while a team member is the active profile.
class AuthService {
 public:
  virtual ~AuthService() = default;
  // None when no session exists.
  virtual std::optional<AuthUser> currentUser() const = 0;
  // Called after every change of the current user (sign-in, sign-out, another account).
  virtual Subscription addListener(std::function<void()> listener) = 0;
};

}  // namespace quellix
