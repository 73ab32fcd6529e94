/*
 * Words the time since a sign-in in the largest fitting unit, or as a date from seven days on.
 * Each unit is divided from the full span and the remainder dropped, so 119 minutes read "1h ago".
 */
#include "core/screens/team/team_last_login_text.h"

namespace quellix {

std::string formatTeamLastLogin(const DateTime& now, const DateTime& lastLogin) {
  const int64_t micros = lastLogin.microsecondsUntil(now);
  const int64_t minutes = micros / DateTime::kMicrosPerMinute;
  if (minutes < 60) return std::to_string(minutes) + "m ago";
  const int64_t hours = micros / DateTime::kMicrosPerHour;
  if (hours < 24) return std::to_string(hours) + "h ago";
  const int64_t days = micros / DateTime::kMicrosPerDay;
  if (days < 7) return std::to_string(days) + "d ago";
  const DateTime local = lastLogin.toLocal();
  return std::to_string(local.day()) + "/" + std::to_string(local.month()) + "/" + std::to_string(local.year());
}

}  // namespace quellix
