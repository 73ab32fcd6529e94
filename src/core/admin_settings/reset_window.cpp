#include "core/admin_settings/reset_window.h"

#include "core/admin_settings/blank_trim.h"
#include "core/util/json.h"

namespace quellix {

int64_t ResetWindow::daysRemaining(const std::optional<DateTime>& createdAt, const DateTime& now) {
  if (!createdAt) return -1;
  // Whole 24-hour days, truncated toward zero.
  const int64_t elapsedDays = createdAt->microsecondsUntil(now) / DateTime::kMicrosPerDay;
  return kDays - elapsedDays;
}

bool resetConfirmationMatches(const std::string& typed, const std::string& organizationName) {
  return trimAdminBlanks(typed) == organizationName;
}

std::optional<std::string> resetReplyFailure(int status, const std::string& body) {
  if (status == 200) return std::nullopt;
  const Json reply = parseJsonOrDiscarded(body);
  if (reply.is_object()) {
    auto error = reply.find("error");
    if (error != reply.end() && error->is_string()) return error->get<std::string>();
  }
  return "Server validation failed.";
}

}  // namespace quellix
