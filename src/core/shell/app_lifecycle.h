#pragma once

#include <chrono>
#include <memory>

namespace quellix {

class ProviderContainer;

// What the window's coming and going starts. All on the UI thread; nothing here waits.
class AppLifecycle {
 public:
  static constexpr std::chrono::milliseconds kClearPendingSignInAfter{1'000};

  explicit AppLifecycle(ProviderContainer& container) : container_(container) {}
  ~AppLifecycle() { *alive_ = false; }
  AppLifecycle(const AppLifecycle&) = delete;
  AppLifecycle& operator=(const AppLifecycle&) = delete;

  // Hidden or paused: locks when a PIN is set (not while a browser sign-in is pending), then
  // starts a background backup and a catalogue push.
  void hiddenOrPaused();
  // Back in front: clears the pending browser sign-in 1 s later, and synchronises the catalogue
  // and uploads the books when they changed.
  void resumed();

 private:
  ProviderContainer& container_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quellix
