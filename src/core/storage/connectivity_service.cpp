#include "core/storage/connectivity_service.h"

#include "core/storage/connectivity_probe.h"

namespace quellix {

ConnectivityService::ConnectivityService(std::shared_ptr<const Connectivity> connectivity, InterfaceProbe probe)
    : connectivity_(std::move(connectivity)), probe_(probe ? std::move(probe) : InterfaceProbe(hasActiveNetworkInterface)) {}

bool ConnectivityService::hasConnection() const {
  ConnectivityStatus status = ConnectivityStatus::unknown;
  try {
    if (connectivity_) status = connectivity_->status();
  } catch (...) {
    return false;
  }
  switch (status) {
    case ConnectivityStatus::online:
      return true;
    case ConnectivityStatus::offline:
      return false;
    case ConnectivityStatus::unknown:
      break;
  }
  try {
    return probe_().value_or(true);
  } catch (...) {
    return true;
  }
}

}  // namespace quellix
