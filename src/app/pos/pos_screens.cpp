#include "app/pos/pos_screens.h"

#include "app/pos/pos_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerPosScreens(ScreenRegistry& registry) {
  registry.add("POSScreen", [](const ScreenContext& context, const RoutePage&) -> QWidget* {
    return new POSScreen(*context.container, *context.theme, *context.l10n);
  });
}

}  // namespace quellix::app
