#pragma once

namespace quellix::app {

class ScreenRegistry;

// The settings hub and the general, reminder and inventory settings pages.
void registerSettingsScreens(ScreenRegistry& registry);

}  // namespace quellix::app
