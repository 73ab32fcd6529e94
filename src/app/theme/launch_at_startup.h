#pragma once

#include <string>

namespace quellix::app {

// The operating system's start-at-login facility. Setting the program's name and path only
// records them; enable and disable switch the start itself. Failures throw.
class LaunchAtStartup {
 public:
  virtual ~LaunchAtStartup() = default;
  virtual void setup(const std::string& appName, const std::string& appPath) = 0;
  virtual bool isEnabled() = 0;
  virtual void enable() = 0;
  virtual void disable() = 0;
};

}  // namespace quellix::app
