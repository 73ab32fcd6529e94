#pragma once

namespace quellix::app {

class ScreenRegistry;

// The sign-in, sign-up, e-mail confirmation, password reset and profile switcher screens.
void registerAuthScreens(ScreenRegistry& registry);

}  // namespace quellix::app
