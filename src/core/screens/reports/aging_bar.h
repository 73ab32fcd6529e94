#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/accounting/analytics_data.h"

namespace quellix {

// One coloured segment of the aging card's bar, with its legend row.
struct AgingSegment {
  std::string label;
  double amount = 0;
  uint32_t colour = 0;
  int share = 0;  // ten-thousandths of the total, cut to a whole number; 0 draws nothing
  bool operator==(const AgingSegment&) const = default;
};

// The bands that hold money, in the bands' order; none when nothing is outstanding.
std::vector<AgingSegment> agingSegments(const std::vector<AgingBucket>& buckets);
// Green for current, amber and orange for the first two months overdue, red after that.
uint32_t agingBandColour(const std::string& label);

}  // namespace quellix
