#pragma once

#include <cstdint>
#include <string>

namespace quellix {

// The status chip of an expiring batch, from its whole days until expiry (truncated toward zero,
// so the day count turns negative only a full day after the expiry).
struct ExpiryChip {
  std::string text;  // "Expired", "Today" or "<d> days" (also "1 days")
  bool expired = false;

  static ExpiryChip of(int64_t daysUntilExpiry);
};

}  // namespace quellix
