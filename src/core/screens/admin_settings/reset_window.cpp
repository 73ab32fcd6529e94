/*
 * Works out how many days of the reset period remain and checks the name typed to confirm a reset.
 */
#include "core/screens/admin_settings/reset_window.h"

#include "core/screens/admin_settings/blank_trim.h"

namespace quellix {

int64_t ResetWindow::daysRemaining(const std::optional<DateTime>& createdAt, const DateTime& now) {
  if (!createdAt) return -1;
  // Whole 24-hour days, truncated toward zero.
  const int64_t elapsedDays = createdAt->microsecondsUntil(now) / DateTime::kMicrosPerDay;
  // After 47 hours one whole day has elapsed, leaving kDays - 1; the result turns negative once
  // more than kDays days have passed.
  return kDays - elapsedDays;
}

bool resetConfirmationMatches(const std::string& typed, const std::string& organizationName) {
  // Only the typed side is trimmed; otherwise the match is exact, case included.
  return trimAdminBlanks(typed) == organizationName;
}

}  // namespace quellix
