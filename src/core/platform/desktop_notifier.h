#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quellix {

// What the program tells a notification facility about itself when it starts using it.
struct DesktopNotifierSetup {
  std::string appUserModelId;
  std::string displayName;
  std::string iconPath;
  std::string activatorClassId;
  // The icon and action label of a facility that has no application identity of its own.
  std::string defaultIcon;
  std::string defaultActionLabel;
};

// The operating system's desktop notifications. Called on the UI thread only.
class DesktopNotifier {
 public:
  // Receives the payload of the notification the user activated (none when it had none).
  using ActivationHandler = std::function<void(const std::optional<std::string>& payload)>;

  virtual ~DesktopNotifier() = default;

  // Throws when the facility cannot be used; the caller may then try another one.
  virtual void initialize(const DesktopNotifierSetup& setup, ActivationHandler onActivated) = 0;
  // Title and body are plain text: an implementation whose medium reads markup escapes them.
  // Throws when the notification could not be handed over.
  virtual void show(const std::string& title, const std::string& body, const std::optional<std::string>& payload) = 0;
};

}  // namespace quellix
