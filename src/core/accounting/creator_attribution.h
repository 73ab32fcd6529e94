#pragma once

#include <optional>
#include <string>

#include "core/backend/auth_user.h"

namespace quellix {

class AuthService;
struct JournalEntry;

// Who a posting is recorded under: the signed-in backend account (also while a team member is
// the active profile), named by its "full_name" or "name" metadata, else the e-mail before "@",
// else "System".
struct CreatorAttribution {
  std::optional<std::string> id;
  std::string name = "System";

  static CreatorAttribution of(const std::optional<AuthUser>& user);
  // The attribution of the service's current account; "System" without a service or session.
  static CreatorAttribution current(const AuthService* auth);

  void stamp(JournalEntry& entry) const;
};

}  // namespace quellix
