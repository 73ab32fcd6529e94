#pragma once

namespace quellix::app {

class ScreenRegistry;

// The inventory home, the product catalogue and the low-stock and expiring lists
// ("InventoryScreen", "ProductCatalogScreen", "LowStockScreen", "ExpiringStockScreen").
void registerInventoryScreens(ScreenRegistry& registry);

}  // namespace quellix::app
