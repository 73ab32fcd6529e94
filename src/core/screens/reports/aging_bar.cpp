/*
 * Sums the buckets, then gives each one holding money a colour by its label and a share of that
 * sum.
 */
#include "core/screens/reports/aging_bar.h"

namespace quellix {

uint32_t agingBandColour(const std::string& label) {
  if (label == "Current") return 0xFF37D075;
  if (label == "1-30 Days") return 0xFFF59E0B;
  if (label == "31-60 Days") return 0xFFFF9800;
  return 0xFFEF4444;
}

std::vector<AgingSegment> agingSegments(const std::vector<AgingBucket>& buckets) {
  double total = 0;
  for (const AgingBucket& bucket : buckets) total += bucket.amount;
  std::vector<AgingSegment> segments;
  for (const AgingBucket& bucket : buckets) {
    // The negated test also skips an amount that is not a number.
    if (!(bucket.amount > 0)) continue;
    // Amounts of 100 and 200 give 3333 and 6666, so shares can add up to less than 10,000.
    const int share = total > 0 ? static_cast<int>(bucket.amount / total * 10'000) : 0;
    segments.push_back(AgingSegment{bucket.label, bucket.amount, agingBandColour(bucket.label), share});
  }
  return segments;
}

}  // namespace quellix
