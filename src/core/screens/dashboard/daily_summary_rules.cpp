/*
 * Clamps the card width: 150 gives 160, 200 gives 176, 400 gives 200.
 */
#include "core/screens/dashboard/daily_summary_rules.h"

#include <algorithm>

namespace quellix {

int summaryStripCardWidth(int width) { return std::clamp(width - 24, 160, 200); }

}  // namespace quellix
