#include "core/navigation/route_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quellix {
namespace {

TEST(RouteTableTest, TenFullWindowRoutesAndSeventeenFrameRoutesInTheSidebarOrder) {
  std::vector<std::string> fullWindow;
  std::vector<std::string> frameTop;
  std::set<std::string> paths;
  for (const RouteDefinition& route : appRoutes()) {
    EXPECT_TRUE(paths.insert(route.path).second) << route.path;
    if (route.fullWindow) {
      EXPECT_TRUE(route.parentPath.empty()) << route.path;
      fullWindow.push_back(route.path);
    } else if (route.parentPath.empty()) {
      frameTop.push_back(route.path);
    } else {
      // A nested route is its parent's path plus one segment, and comes after its parent.
      const RouteDefinition* parent = findRoute(route.parentPath);
      ASSERT_NE(parent, nullptr) << route.path;
      EXPECT_FALSE(parent->fullWindow);
      EXPECT_LT(parent, &route);
      EXPECT_EQ(route.path.rfind(route.parentPath + "/", 0), 0u) << route.path;
      EXPECT_EQ(route.path.find('/', route.parentPath.size() + 1), std::string::npos) << route.path;
    }
  }
  EXPECT_EQ(fullWindow, (std::vector<std::string>{"/sign-in", "/sign-up", "/confirm-email", "/lock-screen",
                                                  "/team-login", "/profile-switcher", "/forgot-password",
                                                  "/update-password", "/email-recovery", "/reset-pin"}));
  EXPECT_EQ(frameTop,
            (std::vector<std::string>{"/dashboard", "/inventory", "/vendors", "/customers", "/order-tracking", "/pos",
                                      "/expenses", "/payroll", "/ledger", "/reports", "/analytics", "/alerts",
                                      "/insights", "/settings", "/global-transactions", "/vouchers", "/cash-bank"}));
  EXPECT_EQ(appRoutes().size(), 59u);  // ten full-window routes and 49 inside the frame
}

TEST(RouteTableTest, ChainsRunFromTheOutermostRouteAndCarryTheSettingsRules) {
  const RouteDefinition* reset = findRoute("/settings/data-management/reset-organization");
  ASSERT_NE(reset, nullptr);
  std::vector<std::string> chain;
  std::vector<RouteRule> rules;
  for (const RouteDefinition* route : routeChain(*reset)) {
    chain.push_back(route->path);
    rules.push_back(route->rule);
  }
  EXPECT_EQ(chain, (std::vector<std::string>{"/settings", "/settings/data-management",
                                             "/settings/data-management/reset-organization"}));
  EXPECT_EQ(rules, (std::vector<RouteRule>{RouteRule::none, RouteRule::ownerOrAdmin, RouteRule::ownerWithPin}));

  for (const char* path : {"/settings/profile", "/settings/financial", "/settings/inventory", "/settings/security"}) {
    EXPECT_EQ(findRoute(path)->rule, RouteRule::ownerOrAdmin) << path;
  }
  for (const char* path :
       {"/settings/general", "/settings/reminders", "/settings/team", "/settings/data-management/backup"}) {
    EXPECT_EQ(findRoute(path)->rule, RouteRule::none) << path;
  }
  EXPECT_EQ(findRoute("/inventory/edit")->screen, "AddEditProductScreen");
  EXPECT_EQ(findRoute("/inventory/create")->screen, "AddEditProductScreen");
  EXPECT_EQ(findRoute("/"), nullptr);
  EXPECT_EQ(findRoute("/settings/"), nullptr);
}

}  // namespace
}  // namespace quellix
