#include "core/screens/pos/pos_grid_layout.h"

#include <algorithm>
#include <cmath>

namespace quellix {

PosGridLayout PosGridLayout::forWidth(double width) {
  PosGridLayout layout;
  const double usable = std::max(width, 0.0);
  layout.columns = std::max(2, static_cast<int>(std::floor(usable / kMinCellWidth)));
  layout.cellWidth = std::max(0.0, (usable - (layout.columns - 1) * kSpacing) / layout.columns);
  layout.aspectRatio = std::clamp(layout.cellWidth / kCardHeight, 0.55, 0.95);
  return layout;
}

}  // namespace quellix
