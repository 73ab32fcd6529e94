#pragma once

#include <optional>
#include <string>

#include "core/util/json.h"

namespace quellix {

// The account of a session as the authentication service describes it.
struct AuthUser {
  std::string id;
  std::optional<std::string> email;
  Json userMetadata = Json::object();
  Json appMetadata = Json::object();
  std::optional<std::string> emailConfirmedAt;
  std::optional<std::string> createdAt;
  std::optional<std::string> lastSignInAt;

  // A text value of the user metadata ("full_name", "avatar_url"), none when absent or not text.
  std::optional<std::string> metadataText(const std::string& key) const;

  // Reads the service's user object; throws AuthError when it has no id.
  static AuthUser fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace quellix
