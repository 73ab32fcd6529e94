#pragma once

#include <memory>
#include <string>

#include "core/util/clock.h"

namespace quellix {

class Preferences;

// Remembers which profile was chosen last in the switcher, in the preferences.
class SessionService {
 public:
  static constexpr const char* kLastProfileIdKey = "last_profile_id";
  static constexpr const char* kLastProfileTypeKey = "last_profile_type";
  static constexpr const char* kLastLoginTimeKey = "last_login_time";

  SessionService(std::shared_ptr<Preferences> preferences, std::shared_ptr<const Clock> clock);

  // Writes the id, the type ("owner" or "teamMember") and now as local ISO-8601 text.
  void saveLastProfile(const std::string& profileId, const std::string& profileType);
  void clearSession();

 private:
  std::shared_ptr<Preferences> preferences_;
  std::shared_ptr<const Clock> clock_;
};

}  // namespace quellix
