#pragma once

namespace quellix::app {

class ScreenRegistry;

// The order tracking page ("OrderTrackingScreen"): customer bookings and the vendor wishlist.
void registerOrderScreens(ScreenRegistry& registry);

}  // namespace quellix::app
