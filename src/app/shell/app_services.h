#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/state/provider_base.h"

namespace quellix {
class BackendAuthService;
class BackendClient;
class Clock;
class Connectivity;
class FileSystem;
class Folders;
class LocalStorageService;
class NotificationService;
class Preferences;
class Scheduler;
class SecureStore;
}  // namespace quellix

namespace quellix::app {

class LaunchAtStartup;

// The services start-up makes and opens before the provider container exists. The program fills
// it with the real ones; the screen tests with fakes where the program talks to the desktop.
struct AppServices {
  std::shared_ptr<Scheduler> scheduler;
  std::shared_ptr<Clock> clock;
  std::shared_ptr<Folders> folders;
  std::shared_ptr<FileSystem> fileSystem;
  std::shared_ptr<Preferences> preferences;
  std::shared_ptr<SecureStore> secureStore;
  std::shared_ptr<Connectivity> connectivity;
  std::shared_ptr<BackendClient> client;
  std::shared_ptr<BackendAuthService> auth;
  std::shared_ptr<LocalStorageService> storage;  // opened
  std::shared_ptr<NotificationService> notifications;
  std::shared_ptr<LaunchAtStartup> launchAtStartup;
  std::function<void(const std::string&)> openUrlInBrowser;
  std::string appVersion;
  std::string urlScheme;
};

// The program's own URL scheme, the one its .desktop entry registers.
inline constexpr const char* kAppUrlScheme = "quellix";

// Every value the provider container is given from outside, the root navigator included (the
// router itself). Start-up and the screen tests both build their container from this.
std::vector<Override> appContainerOverrides(const AppServices& services);

}  // namespace quellix::app
