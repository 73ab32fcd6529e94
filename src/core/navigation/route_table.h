#pragma once

#include <string>
#include <vector>

#include "core/navigation/route_definition.h"

namespace quellix {

// Every route of the application: the ten full-window routes, then the routes inside the main
// window frame in the frame's order, each parent before its nested routes.
const std::vector<RouteDefinition>& appRoutes();

// The route whose full path is exactly `path`, or null.
const RouteDefinition* findRoute(const std::string& path);

// `route` and the routes it is nested in, outermost first: the pages a navigation to it shows,
// and the order their rules run in.
std::vector<const RouteDefinition*> routeChain(const RouteDefinition& route);

// Where the router starts, given the platform's initial route name: the path "/" (or an empty
// path) with nothing else gives "/dashboard"; anything else is kept as given.
std::string initialLocationFor(const std::string& platformRouteName);

}  // namespace quellix
