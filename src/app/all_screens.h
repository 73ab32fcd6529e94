#pragma once

namespace quellix::app {

class ScreenRegistry;

// Every screen of the program. Each screen area has one registration function, called from here
// (static libraries drop registrations nothing refers to, so they are listed by hand). It stands
// above the areas and the frame: nothing below includes it.
void registerAllScreens(ScreenRegistry& registry);

}  // namespace quellix::app
