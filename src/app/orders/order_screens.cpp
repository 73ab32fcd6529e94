/*
 * Registers the order tracking page with the screen registry under the name "OrderTrackingScreen".
 */
#include "app/orders/order_screens.h"

#include "app/orders/order_tracking_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerOrderScreens(ScreenRegistry& registry) {
  registry.add<OrderTrackingScreen>("OrderTrackingScreen");
}

}  // namespace quellix::app
