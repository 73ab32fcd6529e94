/*
 * Words the chip by sign: -1 gives "Expired", 0 "Today", 5 "5 days".
 */
#include "core/screens/inventory/expiry_chip.h"

namespace quellix {

ExpiryChip ExpiryChip::of(int64_t daysUntilExpiry) {
  if (daysUntilExpiry < 0) return {"Expired", true};
  if (daysUntilExpiry == 0) return {"Today", false};
  return {std::to_string(daysUntilExpiry) + " days", false};
}

}  // namespace quellix
