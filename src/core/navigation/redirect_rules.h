#pragma once

#include <optional>
#include <string>

#include "core/navigation/location.h"
#include "core/navigation/route_definition.h"
#include "core/navigation/router_inputs.h"

namespace quellix {

// The application-wide redirect: where `location` leads instead, or none to let it through.
// Links of the program's own URL scheme ("<urlScheme>://…") are sent to sign-in.
std::optional<std::string> applicationRedirect(const Location& location, const std::string& urlScheme,
                                               RouterInputs& inputs);

// The redirect's two sign-in facts.
bool isSignInRoute(const std::string& path);

// One route's own rule; `hasVendor` tells whether the navigation carries a vendor.
std::optional<std::string> applyRouteRule(RouteRule rule, RouterInputs& inputs, bool hasVendor);

}  // namespace quellix
