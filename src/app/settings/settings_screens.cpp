#include "app/settings/settings_screens.h"

#include "app/settings/general_settings_screen.h"
#include "app/settings/inventory_settings_screen.h"
#include "app/settings/reminders_settings_screen.h"
#include "app/settings/settings_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerSettingsScreens(ScreenRegistry& registry) {
  registry.add("SettingsScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new SettingsScreen(context, parent);
  });
  registry.add("GeneralSettingsScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new GeneralSettingsScreen(context, parent);
  });
  registry.add("RemindersSettingsScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new RemindersSettingsScreen(context, parent);
  });
  registry.add("InventorySettingsScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new InventorySettingsScreen(context, parent);
  });
}

}  // namespace quellix::app
