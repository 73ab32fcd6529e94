/*
 * Maps a notification's payload to a route, using the constants from which the controller builds
 * its payloads.
 */
#include "core/shell/notification_tap_route.h"

#include "core/shell/notification_controller.h"

namespace quellix {

std::optional<std::string> notificationTapRoute(const std::optional<std::string>& payload) {
  if (!payload) return std::nullopt;
  // rfind from position 0 can match only at the start, making this a prefix test.
  if (payload->rfind(NotificationController::kExpiryPayloadPrefix, 0) == 0) return "/alerts?tab=expiring";
  if (*payload == NotificationController::kLowStockPayload) return "/alerts";
  return std::nullopt;
}

}  // namespace quellix
