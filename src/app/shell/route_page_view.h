#pragma once

#include "app/shell/screen_context.h"
#include "app/shell/screen_registry.h"

class QWidget;

namespace quellix {
struct RoutePage;
}

namespace quellix::app {

// The widget of one route page: the registered screen, or the kit's empty state titled with the
// page title while the route's screen is not part of the program yet.
QWidget* buildRoutePageWidget(const ScreenRegistry& registry, const ScreenContext& context, const RoutePage& page,
                               QWidget* parent = nullptr);

}  // namespace quellix::app
