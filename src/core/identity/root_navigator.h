#pragma once

#include <string>

namespace quellix {

// The router's root navigator as services outside a screen see it: flows that finish in the
// background (a returning recovery link) navigate through it, and only while it is shown.
class RootNavigator {
 public:
  virtual ~RootNavigator() = default;
  virtual bool isMounted() const = 0;
  // Replaces the current location, as a screen's "go" does.
  virtual void go(const std::string& location) = 0;
};

}  // namespace quellix
