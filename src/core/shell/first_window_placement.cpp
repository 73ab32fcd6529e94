#include "core/shell/first_window_placement.h"

#include <algorithm>

namespace quellix {

WindowRect FirstWindowPlacement::within(const WindowRect& available) {
  WindowRect window;
  window.width = std::max(kMinimumWidth, std::min(kPreferredWidth, available.width));
  window.height = std::max(kMinimumHeight, std::min(kPreferredHeight, available.height));
  // Centred; a window larger than the area starts at its top left edge instead of above it.
  window.x = available.x + std::max(0, (available.width - window.width) / 2);
  window.y = available.y + std::max(0, (available.height - window.height) / 2);
  return window;
}

}  // namespace quellix
