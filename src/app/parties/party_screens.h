#pragma once

namespace quellix::app {

class ScreenRegistry;

// The customer list, the vendor list and the vendor history.
void registerPartyScreens(ScreenRegistry& registry);

}  // namespace quellix::app
