#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/desktop_notifier.h"

namespace quellix {

// A notifier for tests: records what it was given, fails on command, and activates a
// notification when told to.
class FakeDesktopNotifier final : public DesktopNotifier {
 public:
  struct Shown {
    std::string title;
    std::string body;
    std::optional<std::string> payload;
    bool operator==(const Shown&) const = default;
  };

  void initialize(const DesktopNotifierSetup& setup, ActivationHandler onActivated) override {
    ++initializeCalls_;
    if (failInitialize_) throw std::runtime_error("notification facility unavailable");
    setup_ = setup;
    onActivated_ = std::move(onActivated);
  }
  void show(const std::string& title, const std::string& body, const std::optional<std::string>& payload) override {
    if (failShow_) throw std::runtime_error("notification refused");
    shown_.push_back({title, body, payload});
  }

  void setFailInitialize(bool fail) { failInitialize_ = fail; }
  void setFailShow(bool fail) { failShow_ = fail; }
  void activate(const std::optional<std::string>& payload) const {
    if (onActivated_) onActivated_(payload);
  }

  int initializeCalls() const { return initializeCalls_; }
  const std::optional<DesktopNotifierSetup>& setup() const { return setup_; }
  const std::vector<Shown>& shown() const { return shown_; }
  void clearShown() { shown_.clear(); }

 private:
  bool failInitialize_ = false;
  bool failShow_ = false;
  int initializeCalls_ = 0;
  std::optional<DesktopNotifierSetup> setup_;
  ActivationHandler onActivated_;
  std::vector<Shown> shown_;
};

}  // namespace quellix
