#pragma once

namespace quellix::app {

// Adds the fonts compiled into the program (Inter in the weights the themes use) to the
// application's font database, so the look does not depend on what the desktop has installed.
// The sidebar's brand face ("Sprintura") is drawn with Inter. Safe to call more than once;
// answers whether Inter is available afterwards.
bool loadBundledFonts();

}  // namespace quellix::app
