#pragma once

namespace quellix::app {

class ScreenRegistry;

// The lock screen, team login, e-mail recovery, reset-PIN and security settings screens.
void registerLockScreens(ScreenRegistry& registry);

}  // namespace quellix::app
