#pragma once

namespace quellix::app {

class ScreenRegistry;

// The point-of-sale screen ("POSScreen").
void registerPosScreens(ScreenRegistry& registry);

}  // namespace quellix::app
