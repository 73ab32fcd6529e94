/*
 * Ties each settings screen class to the name it is registered under in the given registry.
 */
#include "app/settings/settings_screens.h"

#include "app/settings/general_settings_screen.h"
#include "app/settings/inventory_settings_screen.h"
#include "app/settings/reminders_settings_screen.h"
#include "app/settings/settings_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerSettingsScreens(ScreenRegistry& registry) {
  // The name is a plain string, so renaming a class does not change it; both must be edited
  // together.
  registry.add<SettingsScreen>("SettingsScreen");
  registry.add<GeneralSettingsScreen>("GeneralSettingsScreen");
  registry.add<RemindersSettingsScreen>("RemindersSettingsScreen");
  registry.add<InventorySettingsScreen>("InventorySettingsScreen");
}

}  // namespace quellix::app
