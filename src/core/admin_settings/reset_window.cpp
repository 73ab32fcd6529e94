#include "core/admin_settings/reset_window.h"

#include "core/util/json.h"

namespace quellix {

namespace {

bool isResetBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

int64_t ResetWindow::daysRemaining(const std::optional<DateTime>& createdAt, const DateTime& now) {
  if (!createdAt) return -1;
  // Truncated toward zero, as whole elapsed days; a creation time ahead of the clock counts 0.
  const int64_t elapsedDays = createdAt->microsecondsUntil(now) / DateTime::kMicrosPerDay;
  return kDays - elapsedDays;
}

bool resetConfirmationMatches(const std::string& typed, const std::string& organizationName) {
  size_t first = 0;
  size_t last = typed.size();
  while (first < last && isResetBlank(typed[first])) ++first;
  while (last > first && isResetBlank(typed[last - 1])) --last;
  return typed.compare(first, last - first, organizationName) == 0;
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
