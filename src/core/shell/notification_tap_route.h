#pragma once

#include <optional>
#include <string>

namespace quellix {

// Where activating a reminder leads: an expiry toast to the alerts' expiring tab, the
// low-stock toast to the alerts; any other payload nowhere.
std::optional<std::string> notificationTapRoute(const std::optional<std::string>& payload);

}  // namespace quellix
