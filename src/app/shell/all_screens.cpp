#include "app/shell/screen_registry.h"

#include "app/auth/auth_screens.h"
#include "app/dashboard/dashboard_screens.h"
#include "app/pos/pos_screens.h"

// One line per screen area, each declared in its area's `<area>_screens.h`.

namespace quellix::app {

void registerAllScreens(ScreenRegistry& registry) {
  registerAuthScreens(registry);
  registerPosScreens(registry);
  registerDashboardScreens(registry);
}

}  // namespace quellix::app
