#include "app/dashboard/dashboard_screens.h"

#include "app/dashboard/alerts_screen.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/dashboard/notification_menu.h"
#include "app/dashboard/recent_activities_screen.h"
#include "app/dashboard/user_profile_button.h"
#include "app/shell/screen_registry.h"
#include "core/navigation/route_page.h"

namespace quellix::app {

void registerDashboardScreens(ScreenRegistry& registry) {
  registry.setTopBarItems(
      [](ProviderContainer& container, const ThemeData& theme) -> QWidget* { return new UserProfileButton(container, theme); },
      [](ProviderContainer& container, const ThemeData& theme) -> QWidget* { return new NotificationMenu(container, theme); });
  registry.add("DashboardScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new DashboardScreen(*context.container, *context.router, *context.theme, *context.l10n, parent);
  });
  registry.add("RecentActivitiesScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new RecentActivitiesScreen(*context.container, *context.theme, parent);
  });
  registry.add("AlertsScreen", [](const ScreenContext& context, const RoutePage& page, QWidget* parent) -> QWidget* {
    return new AlertsScreen(context, page.arguments.openExpiringTab ? 1 : 0, parent);
  });
}

}  // namespace quellix::app
