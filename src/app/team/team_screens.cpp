/*
 * Registers the team settings page under the name by which the registry knows it.
 */
#include "app/team/team_screens.h"

#include "app/shell/screen_registry.h"
#include "app/team/team_settings_screen.h"

namespace quellix::app {

void registerTeamScreens(ScreenRegistry& registry) {
  registry.add<TeamSettingsScreen>("TeamSettingsScreen");
}

}  // namespace quellix::app
