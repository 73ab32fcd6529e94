#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quellix {

// The field rules the PIN dialogs that know a profile's stored PIN length share.
// At most the stored length's digits, 4 when none is stored.
int pinDigitsOfStoredLength(const std::optional<int64_t>& pinLength);
// "••••••" for a stored length of 6, else "••••".
std::string pinHintOfStoredLength(const std::optional<int64_t>& pinLength);
// "Please enter PIN" for an empty field, "PIN must be at least 4 digits" below four digits.
std::optional<std::string> shortPinError(const std::string& pin);

}  // namespace quellix
