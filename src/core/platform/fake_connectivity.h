#pragma once

#include "core/platform/connectivity.h"

namespace quellix {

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
