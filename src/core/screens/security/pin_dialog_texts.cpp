/*
 * Supplies the digit limit, the hint and the length errors of PIN fields, worked out from the
 * arguments alone.
 */
#include "core/screens/security/pin_dialog_texts.h"

namespace quellix {

int pinDigitsOfStoredLength(const std::optional<int64_t>& pinLength) {
  // A stored 0 or negative length counts as none.
  return pinLength && *pinLength > 0 ? static_cast<int>(*pinLength) : 4;
}

std::string pinHintOfStoredLength(const std::optional<int64_t>& pinLength) {
  // An empty optional compares unequal to 6, so it gets four dots, as does a stored 5.
  return pinLength == 6 ? "\u2022\u2022\u2022\u2022\u2022\u2022" : "\u2022\u2022\u2022\u2022";
}

std::optional<std::string> shortPinError(const std::string& pin) {
  if (pin.empty()) return "Please enter PIN";
  if (pin.size() < 4) return "PIN must be at least 4 digits";
  return std::nullopt;
}

}  // namespace quellix
