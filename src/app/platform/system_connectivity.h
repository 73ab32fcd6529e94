#pragma once

#include "core/platform/connectivity.h"

namespace quellix::app {

// The desktop gives no dependable network state of its own here, so the answer is "unknown" and
// the backup jobs look at the machine's network interfaces themselves.
class SystemConnectivity final : public Connectivity {
 public:
  ConnectivityStatus status() const override { return ConnectivityStatus::unknown; }
};

}  // namespace quellix::app
