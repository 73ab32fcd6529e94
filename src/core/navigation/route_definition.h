#pragma once

#include <string>

namespace quellix {

// The checks a route makes of its own, on top of the application-wide redirect. They apply to
// the route and to every route nested in it.
enum class RouteRule {
  none,
  ownerOrAdmin,  // anyone else goes to "/settings"
  ownerWithPin,  // anyone but an owner whose PIN is known to be on goes to "/settings/data-management"
  needsVendor,   // a vendor's history makes no sense without the vendor: back to the list
};

// One row of the route table.
struct RouteDefinition {
  std::string path;         // full path, matched exactly
  std::string screen;       // the screen the route shows, as the view layer names it
  bool fullWindow = false;  // drawn without the main window frame
  RouteRule rule = RouteRule::none;
  std::string parentPath;  // the route it is nested in; empty at the top of its level
};

}  // namespace quellix
