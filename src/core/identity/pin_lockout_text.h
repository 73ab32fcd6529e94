#pragma once

#include <chrono>
#include <string>

namespace quellix {

// The time left of a PIN lock-out as the lock screens show it: "59s", "14 min 5 s".
std::string formatPinLockoutTimeLeft(std::chrono::milliseconds left);

}  // namespace quellix
