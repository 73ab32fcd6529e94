#pragma once

namespace quellix::app {

class ScreenRegistry;

// The stock entry, stock adjustment, purchase return and sales return forms.
void registerStockFormScreens(ScreenRegistry& registry);

}  // namespace quellix::app
