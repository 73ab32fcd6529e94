#include "app/orders/order_screens.h"

#include "app/orders/order_tracking_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerOrderScreens(ScreenRegistry& registry) {
  registry.add("OrderTrackingScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new OrderTrackingScreen(context, parent);
  });
}

}  // namespace quellix::app
