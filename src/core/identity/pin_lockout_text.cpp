/*
 * Splits a duration into whole minutes and leftover seconds, both rounded down: 845900 ms gives 14
 * and 5, so "14 min 5 s".
 */
#include "core/identity/pin_lockout_text.h"

namespace quellix {

std::string formatPinLockoutTimeLeft(std::chrono::milliseconds left) {
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(left).count();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count() - 60 * minutes;
  if (minutes == 0) return std::to_string(seconds) + "s";
  return std::to_string(minutes) + " min " + std::to_string(seconds) + " s";
}

}  // namespace quellix
