#pragma once

#include <any>
#include <string>

#include "core/navigation/location.h"
#include "core/navigation/route_arguments.h"
#include "core/navigation/route_definition.h"

namespace quellix {

// One page the router shows: a route of the table with its arguments, or the not-found page.
struct RoutePage {
  const RouteDefinition* route = nullptr;  // null for the not-found page
  std::string location;                    // the location the page stands for
  RouteArguments arguments;
  std::any extra;
  std::string errorText;  // the not-found page's text: why nothing could be shown

  bool isNotFound() const { return route == nullptr; }
  // Drawn without the main window frame (full-window routes and the not-found page).
  bool fullWindow() const { return route == nullptr || route->fullWindow; }
};

// What the not-found page shows.
inline constexpr const char* kNotFoundTitle = "Page Not Found";
inline constexpr const char* kNotFoundHomeLabel = "Home";
// Where "Home" goes. "/" is no route of the table, so the dashboard stands in for it; the redirect
// still decides where the user really lands.
inline constexpr const char* kNotFoundHomeLocation = "/dashboard";

}  // namespace quellix
