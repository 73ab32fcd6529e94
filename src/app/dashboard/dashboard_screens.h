#pragma once

namespace quellix::app {

class ScreenRegistry;

// The home dashboard ("DashboardScreen"), the recent activities ("RecentActivitiesScreen") and
// the stock alerts ("AlertsScreen").
void registerDashboardScreens(ScreenRegistry& registry);

}  // namespace quellix::app
