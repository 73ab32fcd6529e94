#pragma once

#include <optional>

namespace quellix {

// Whether this machine has a network interface other than loopback that is up and running with
// an address; none when the interfaces cannot be read.
std::optional<bool> hasActiveNetworkInterface();

}  // namespace quellix
