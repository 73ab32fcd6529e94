#pragma once

namespace quellix::app {

// How wide a form page may grow: a narrow column or a wide page.
enum class LayoutMode { centered, fullWidth };

// The page's width (side padding included) inside `available` pixels, and where it starts.
struct DesktopLayoutGeometry {
  int x = 0;
  int width = 0;

  static int maxWidth(LayoutMode mode) { return mode == LayoutMode::centered ? 600 : 1200; }
  static DesktopLayoutGeometry place(LayoutMode mode, int available) {
    const int width = available < maxWidth(mode) ? (available < 0 ? 0 : available) : maxWidth(mode);
    return {(available - width) / 2 > 0 ? (available - width) / 2 : 0, width};
  }
};

}  // namespace quellix::app
