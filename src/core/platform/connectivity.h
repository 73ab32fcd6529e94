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

// A connectivity whose answer the test sets.
class FakeConnectivity final : public Connectivity {
 public:
  explicit FakeConnectivity(ConnectivityStatus status = ConnectivityStatus::online) : status_(status) {}
  ConnectivityStatus status() const override { return status_; }
  void set(ConnectivityStatus status) { status_ = status; }

 private:
  ConnectivityStatus status_;
};

}  // namespace quellix
