#pragma once

namespace quellix::app {

class ScreenRegistry;

// The owner's team page under the settings.
void registerTeamScreens(ScreenRegistry& registry);

}  // namespace quellix::app
