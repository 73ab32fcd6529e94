/*
 * Decides at each check whether the reminder is due and, if so, turns stock data into
 * notifications. A check passes its gates in order: the enabled switch, the exact hour and minute,
 * the marker of the last showing, and a current organisation. Only then is the inventory queried.
 * The static helpers keep no state; the marker in the preferences is what links one check to the
 * next.
 */
#include "core/shell/notification_controller.h"

#include <exception>
#include <utility>

#include "core/inventory/expiring_stock_item.h"
#include "core/inventory/inventory_service.h"
#include "core/model/product.h"
#include "core/shell/reminder_settings.h"
#include "core/util/logger.h"

namespace quellix {

NotificationController::NotificationController(std::shared_ptr<NotificationService> notifications,
                                               std::shared_ptr<Preferences> preferences,
                                               std::shared_ptr<const Clock> clock, CurrentOrgId currentOrgId,
                                               CurrentInventory inventory)
    : notifications_(std::move(notifications)),
      preferences_(std::move(preferences)),
      clock_(std::move(clock)),
      currentOrgId_(std::move(currentOrgId)),
      inventory_(std::move(inventory)) {}

std::string NotificationController::expiryBody(const ExpiringStockItem& item) {
  return "Batch " + item.stockEntry.batchNumber.value_or("N/A") + " expires in " +
         std::to_string(item.daysUntilExpiry) + " days.";
}

std::optional<std::string> NotificationController::lowStockBody(const std::vector<std::string>& names) {
  if (names.empty()) return std::nullopt;
  std::string body = "Low stock: ";
  // At most three names are spelled out: A, B, C, D and E give "Low stock: A, B, C and 2 others."
  const size_t listed = names.size() <= 3 ? names.size() : 3;
  for (size_t i = 0; i < listed; ++i) {
    if (i > 0) body += ", ";
    body += names[i];
  }
  if (names.size() > 3) body += " and " + std::to_string(names.size() - 3) + " others.";
  return body;
}

// A level of 0 means no alert, so such a product is left out even when its stock is 0. With a
// level of 5, a stock of exactly 5 is already low.
std::vector<std::string> NotificationController::lowStockNames(const std::vector<Product>& products) {
  std::vector<std::string> names;
  for (const Product& p : products) {
    // The same rule, with the same tolerance, as the low-stock list and count.
    if (p.isActive && p.lowStockAlert > 0 && p.currentStock <= p.lowStockAlert + InventoryService::kStockTolerance) {
      names.push_back(p.name);
    }
  }
  return names;
}

void NotificationController::checkAndShowNotifications() {
  try {
    // Runs before the gates, so a set-up that failed is tried again at each check, whether or not
    // a reminder is due.
    notifications_->init();
  } catch (const std::exception& e) {
    Logger::error(std::string("Notification service error: ") + e.what());
  }

  const ReminderSettings settings = ReminderSettings::load(*preferences_);
  if (!settings.enabled) return;

  const DateTime now = clock_->now().toLocal();
  // The minute must match exactly. A check that falls outside it shows nothing, and a missed
  // reminder is not caught up later.
  if (now.hour() != settings.hour || now.minute() != settings.minute) return;

  const std::string iso = now.toIso8601();
  const std::string today = iso.substr(0, iso.find('T'));
  const std::string lastDate = preferences_->getString(kLastDateKey).value_or("");
  // -1 is no valid hour or minute, so an absent marker cannot match the present time.
  const int64_t lastHour = preferences_->getInt(kLastHourKey).value_or(-1);
  const int64_t lastMinute = preferences_->getInt(kLastMinuteKey).value_or(-1);
  // The time is part of the marker, so moving the reminder to a later minute on the same day lets
  // it show again.
  if (lastDate == today && lastHour == now.hour() && lastMinute == now.minute()) return;

  const std::optional<std::string> orgId = currentOrgId_();
  if (!orgId) return;

  const std::shared_ptr<InventoryService> inventory = inventory_();
  // Both queries finish before the first toast, so an exception from either leaves nothing half
  // shown.
  const std::vector<Product> products = inventory->getProducts(*orgId);
  const std::vector<ExpiringStockItem> expiring = inventory->getExpiringProducts(*orgId);
  int count = 0;

  for (const ExpiringStockItem& item : expiring) {
    // The payload joins prefix and product id, such as "expiry:42"; notificationTapRoute
    // recognises it by that prefix.
    notifications_->showNotification("Expiry Alert: " + item.product.name, expiryBody(item),
                                     kExpiryPayloadPrefix + std::to_string(item.product.id));
    ++count;
  }

  if (const std::optional<std::string> body = lowStockBody(lowStockNames(products))) {
    notifications_->showNotification("Low Stock Alert", *body, std::string(kLowStockPayload));
    ++count;
  }

  // When nothing was found no marker is written, so another check within the same minute looks at
  // the stock again.
  if (count > 0) {
    preferences_->setString(kLastDateKey, today);
    preferences_->setInt(kLastHourKey, now.hour());
    preferences_->setInt(kLastMinuteKey, now.minute());
    Logger::info("Shown " + std::to_string(count) + " notifications");
  }
}

}  // namespace quellix
