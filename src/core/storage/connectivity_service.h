#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/platform/connectivity.h"

namespace quellix {

// The network check of the background backup jobs. A yes is only a hint that a call may work;
// the call itself still decides.
class ConnectivityService {
 public:
  // Asked when the platform cannot tell; none when it cannot tell either.
  using InterfaceProbe = std::function<std::optional<bool>()>;

  // Without a probe, the machine's network interfaces are looked at.
  explicit ConnectivityService(std::shared_ptr<const Connectivity> connectivity, InterfaceProbe probe = nullptr);
  virtual ~ConnectivityService() = default;

  // Online: true; offline: false. When the platform does not know, an interface other than
  // loopback that is up decides, and when that cannot be read either the answer is yes, so that
  // a backup is tried rather than skipped. A platform query that fails gives false.
  virtual bool hasConnection() const;

 private:
  std::shared_ptr<const Connectivity> connectivity_;
  InterfaceProbe probe_;
};

}  // namespace quellix
