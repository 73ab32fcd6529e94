#pragma once

namespace quellix {

enum class ConnectivityStatus { online, offline, unknown };

// Whether the machine is on a network, as far as the system knows. "online" is only a hint: any
// call may still fail. Callers treat "unknown" as online and let the call decide.
class Connectivity {
 public:
  virtual ~Connectivity() = default;
  virtual ConnectivityStatus status() const = 0;
};

}  // namespace quellix
