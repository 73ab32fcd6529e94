#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/preferences.h"
#include "core/shell/notification_service.h"
#include "core/util/clock.h"

namespace quellix {

class InventoryService;
struct Product;
struct ExpiringStockItem;

// The daily stock reminder: in the reminder minute, at most once per day and reminder time,
// one toast per expiring batch and one for the low-stock products.
class NotificationController {
 public:
  using CurrentOrgId = std::function<std::optional<std::string>()>;
  using CurrentInventory = std::function<std::shared_ptr<InventoryService>()>;

  static constexpr const char* kEnabledKey = "notifications_enabled";
  static constexpr const char* kHourKey = "reminder_hour";
  static constexpr const char* kMinuteKey = "reminder_minute";
  static constexpr const char* kLastDateKey = "last_notification_date";
  static constexpr const char* kLastHourKey = "last_notification_hour";
  static constexpr const char* kLastMinuteKey = "last_notification_minute";
  static constexpr const char* kLowStockPayload = "low_stock";
  static constexpr const char* kExpiryPayloadPrefix = "expiry:";

  // The organisation and the inventory service are asked afresh on every check.
  NotificationController(std::shared_ptr<NotificationService> notifications, std::shared_ptr<Preferences> preferences,
                         std::shared_ptr<const Clock> clock, CurrentOrgId currentOrgId, CurrentInventory inventory);

  // Shows the reminder when it is due. Failures of the stock queries propagate; the markers
  // are then not written.
  void checkAndShowNotifications();
  // The reminder settings call this after saving; the next check reads them anyway.
  void refreshNotifications() {}

  // "Batch B1 expires in 3 days."
  static std::string expiryBody(const ExpiringStockItem& item);
  // The body of the low-stock toast, or none when no name is given.
  static std::optional<std::string> lowStockBody(const std::vector<std::string>& names);
  // Active products at or under a low-stock level above 0, in the order given.
  static std::vector<std::string> lowStockNames(const std::vector<Product>& products);

 private:
  std::shared_ptr<NotificationService> notifications_;
  std::shared_ptr<Preferences> preferences_;
  std::shared_ptr<const Clock> clock_;
  CurrentOrgId currentOrgId_;
  CurrentInventory inventory_;
};

}  // namespace quellix
