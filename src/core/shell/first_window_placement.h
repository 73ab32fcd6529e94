#pragma once

namespace quellix {

// Where the program's first window opens. It asks for 1280 x 800 centred on the screen, but a
// screen's available area (without the taskbar or panels) may be smaller: a 1366 x 768 laptop
// has less height than that. The window then takes what the area gives, down to its minimum of
// 1024 x 720, and is kept inside the area so that its caption buttons and its bottom are on show.
struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowRect&) const = default;
};

struct FirstWindowPlacement {
  static constexpr int kPreferredWidth = 1280;
  static constexpr int kPreferredHeight = 800;
  static constexpr int kMinimumWidth = 1024;
  static constexpr int kMinimumHeight = 720;

  // The first window's rectangle in the coordinates of `available`: the preferred size shrunk to
  // the area (not below the minimum), centred in it, and, when even the minimum is larger than
  // the area, put at its top left so that the caption buttons' row stays reachable.
  static WindowRect within(const WindowRect& available);
};

}  // namespace quellix
