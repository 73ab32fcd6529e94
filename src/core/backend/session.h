#pragma once

#include <cstdint>
#include <string>

#include "core/backend/auth_user.h"
#include "core/util/json.h"

namespace quellix {

// A signed-in session: the tokens and the account they belong to.
struct Session {
  std::string accessToken;
  std::string refreshToken;
  std::string tokenType = "bearer";
  int64_t expiresIn = 0;  // seconds the access token was issued for
  int64_t expiresAt = 0;  // seconds since the epoch when the access token expires
  AuthUser user;

  // True when the access token has expired, or will within `marginSeconds`, at `nowSeconds`.
  bool isExpired(int64_t nowSeconds, int64_t marginSeconds = 0) const {
    return expiresAt - marginSeconds <= nowSeconds;
  }

  // Reads a token reply; `nowSeconds` completes a reply that gives only "expires_in".
  // Throws AuthError when a token or the user is missing.
  static Session fromJson(const Json& json, int64_t nowSeconds);
  Json toJson() const;
};

}  // namespace quellix
