#include "core/identity/session_service.h"

#include <utility>

#include "core/platform/preferences.h"

namespace quellix {

SessionService::SessionService(std::shared_ptr<Preferences> preferences, std::shared_ptr<const Clock> clock)
    : preferences_(std::move(preferences)), clock_(std::move(clock)) {}

void SessionService::saveLastProfile(const std::string& profileId, const std::string& profileType) {
  preferences_->setString(kLastProfileIdKey, profileId);
  preferences_->setString(kLastProfileTypeKey, profileType);
  preferences_->setString(kLastLoginTimeKey, clock_->now().toLocal().toIso8601());
}

void SessionService::clearSession() {
  preferences_->remove(kLastProfileIdKey);
  preferences_->remove(kLastProfileTypeKey);
  preferences_->remove(kLastLoginTimeKey);
}

}  // namespace quellix
