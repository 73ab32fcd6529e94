#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/desktop_notifier.h"

namespace quellix {

// The program's one way of raising desktop notifications: the toast facility when it accepts
// the program's identity, else the generic fallback. It never throws; failures are logged.
// Used on the UI thread only.
class NotificationService {
 public:
  using TapHandler = std::function<void(const std::optional<std::string>& payload)>;

  // `fallback` may be null when the platform has only one facility.
  NotificationService(std::shared_ptr<DesktopNotifier> toasts, std::shared_ptr<DesktopNotifier> fallback);

  // Makes the service ready. Does nothing once that succeeded; after a failure the next call
  // tries again.
  void init();
  // Shows one notification, initialising first when needed.
  void showNotification(const std::string& title, const std::string& body,
                        const std::optional<std::string>& payload = std::nullopt);

  // Receives the payload of an activated notification; set once by start-up.
  void setOnNotificationTap(TapHandler handler) { *onTap_ = std::move(handler); }

  bool initialized() const { return initialized_; }
  bool toastsReady() const { return toastsReady_; }

  static DesktopNotifierSetup toastSetup();
  static DesktopNotifierSetup fallbackSetup();

 private:
  std::shared_ptr<DesktopNotifier> toasts_;
  std::shared_ptr<DesktopNotifier> fallback_;
  // Shared with the activation callbacks, so a handler set after init still receives taps.
  std::shared_ptr<TapHandler> onTap_ = std::make_shared<TapHandler>();
  bool initialized_ = false;
  bool toastsReady_ = false;
};

}  // namespace quellix
