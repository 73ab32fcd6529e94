#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/platform/desktop_notifier.h"

namespace quellix::app {

// Desktop notifications through the freedesktop notification service on the session bus. A
// click on a notification ("default" action) reports the payload it was shown with.
class DBusNotifier final : public DesktopNotifier {
 public:
  DBusNotifier();
  ~DBusNotifier() override;

  // Throws when there is no session bus or no notification service on it.
  void initialize(const DesktopNotifierSetup& setup, ActivationHandler onActivated) override;
  // Title and body are escaped, since many servers read a small markup in the body.
  void show(const std::string& title, const std::string& body, const std::optional<std::string>& payload) override;

 private:
  class Receiver;
  std::unique_ptr<Receiver> receiver_;
};

}  // namespace quellix::app
