#include "app/shell/screen_registry.h"

// One line per screen area, each declared in its area's `<area>_screens.h`.

namespace quellix::app {

void registerAllScreens(ScreenRegistry& registry) {
  (void)registry;
}

}  // namespace quellix::app
