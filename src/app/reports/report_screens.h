#pragma once

namespace quellix::app {

class ScreenRegistry;

// The financial report, analytics and insights screens.
void registerReportScreens(ScreenRegistry& registry);

}  // namespace quellix::app
