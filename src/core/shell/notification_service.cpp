/*
 * Sends each notification through one of two notifiers, preferring toasts and turning to the
 * fallback when the toast set-up throws. init records the outcome in two flags: initialized_ says
 * that a notifier is ready, toastsReady_ that it is the toast one. showNotification picks its path
 * from those flags.
 */
#include "core/shell/notification_service.h"

#include <exception>
#include <utility>

#include "core/util/logger.h"

namespace quellix {
namespace {

// Needs a non-null pointer, as rethrow_exception does; the callers pass current_exception() from
// inside a catch block.
std::string describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

NotificationService::NotificationService(std::shared_ptr<DesktopNotifier> toasts,
                                         std::shared_ptr<DesktopNotifier> fallback)
    : toasts_(std::move(toasts)), fallback_(std::move(fallback)) {}

DesktopNotifierSetup NotificationService::toastSetup() {
  DesktopNotifierSetup setup;
  setup.appUserModelId = "Quellix.Ledger.App";
  setup.displayName = "Quellix Ledger";
  setup.iconPath = "";
  setup.activatorClassId = "Quellix-Ledger-Notification";
  return setup;
}

DesktopNotifierSetup NotificationService::fallbackSetup() {
  DesktopNotifierSetup setup = toastSetup();
  setup.defaultIcon = "ic_notification";
  setup.defaultActionLabel = "Open notification";
  return setup;
}

void NotificationService::init() {
  if (initialized_) return;
  try {
    if (!toasts_) throw std::runtime_error("no toast facility");
    // The callback holds the handler slot and not `this`, so a tap that arrives after the service
    // is gone touches no destroyed object.
    std::shared_ptr<TapHandler> onTap = onTap_;
    toasts_->initialize(toastSetup(), [onTap](const std::optional<std::string>& payload) {
      // Calling an empty std::function throws, so a tap before a handler is set is dropped.
      if (*onTap) (*onTap)(payload);
    });
    toastsReady_ = true;
    initialized_ = true;
    return;
  } catch (...) {
    Logger::error("Error initializing Windows Toast: " + describe(std::current_exception()));
    // initialized_ is still false here, and control goes on to the fallback below.
    toastsReady_ = false;
  }
  // The local time zone comes from the process (TZ), so the fallback needs no zone set-up.
  try {
    if (!fallback_) throw std::runtime_error("no notification facility");
    std::shared_ptr<TapHandler> onTap = onTap_;
    fallback_->initialize(fallbackSetup(), [onTap](const std::optional<std::string>& payload) {
      Logger::info("Notification tapped: " + payload.value_or(""));
      if (*onTap) (*onTap)(payload);
    });
    // toastsReady_ stays false, which sends showNotification to the fallback. If both set-ups
    // fail, both flags stay false and the next call tries both again.
    initialized_ = true;
  } catch (...) {
    Logger::error("Error initializing notifications: " + describe(std::current_exception()));
  }
}

void NotificationService::showNotification(const std::string& title, const std::string& body,
                                           const std::optional<std::string>& payload) {
  if (!initialized_) init();
  if (toastsReady_) {
    try {
      toasts_->show(title, body, payload);
      Logger::info("Windows toast shown: " + title);
    } catch (...) {
      Logger::error("Error showing Windows toast: " + describe(std::current_exception()));
    }
    // A toast that fails is not repeated through the fallback, which was never initialised if
    // toasts are ready.
    return;
  }
  try {
    // Thrown for the catch below, so a missing notifier is logged like a failed showing.
    if (!initialized_ || !fallback_) throw std::runtime_error("notifications are not initialised");
    fallback_->show(title, body, payload);
  } catch (...) {
    Logger::error("Error showing notification: " + describe(std::current_exception()));
  }
}

}  // namespace quellix
