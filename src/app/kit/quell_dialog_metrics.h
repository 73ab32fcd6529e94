#pragma once

#include <algorithm>

namespace quellix::app {

// The sizes of the kit's dialogs, apart from any widget.
struct QuellDialogMetrics {
  // The frame of larger dialogs and of the form dialog: 24 px clear on each side, 280 to 400 wide.
  static int baseWidth(int windowWidth) { return std::clamp(windowWidth - 48, 280, 400); }
  // Alert-style dialogs size to their content between these, keeping 40 px clear on each side.
  static int alertMinWidth() { return 280; }
  static int alertMaxWidth(int windowWidth) { return std::max(alertMinWidth(), std::min(560, windowWidth - 80)); }
  static int selectionMaxWidth() { return 400; }
};

}  // namespace quellix::app
