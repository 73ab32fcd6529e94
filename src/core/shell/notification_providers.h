#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/inventory/inventory_providers.h"
#include "core/platform/platform_providers.h"
#include "core/shell/notification_controller.h"
#include "core/shell/notification_service.h"
#include "core/state/runtime_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"
#include "core/util/error.h"

namespace quellix {

// The process's one notification service: start-up creates and initialises it before the
// container exists, then supplies it.
inline const auto notificationServiceProvider = Provider<std::shared_ptr<NotificationService>>(
    "notificationServiceProvider", [](Ref&) -> std::shared_ptr<NotificationService> {
      throw Error("notificationServiceProvider must be supplied when the provider container is created.");
    });

// Reads the current organisation and the inventory service at each check, so a reopened
// database or another organisation needs no new controller.
inline const auto notificationControllerProvider = Provider<std::shared_ptr<NotificationController>>(
    "notificationControllerProvider", [](Ref& ref) -> std::shared_ptr<NotificationController> {
      return std::make_shared<NotificationController>(
          ref.read(notificationServiceProvider), ref.read(sharedPreferencesProvider), ref.read(clockProvider),
          [ref]() mutable -> std::optional<std::string> { return ref.read(currentOrgIdProvider); },
          [ref]() mutable -> std::shared_ptr<InventoryService> { return ref.read(inventoryServiceProvider); });
    });

}  // namespace quellix
