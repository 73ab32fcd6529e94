/*
 * Hands four screen types to the registry, each with a string name; the compiler doesn't check the
 * name against the type, so the two must be kept matching by hand.
 */
#include "app/inventory/inventory_screens.h"

#include "app/inventory/expiring_stock_screen.h"
#include "app/inventory/inventory_home_screen.h"
#include "app/inventory/low_stock_screen.h"
#include "app/inventory/product_catalog_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerInventoryScreens(ScreenRegistry& registry) {
  registry.add<InventoryScreen>("InventoryScreen");
  registry.add<ProductCatalogScreen>("ProductCatalogScreen");
  registry.add<LowStockScreen>("LowStockScreen");
  registry.add<ExpiringStockScreen>("ExpiringStockScreen");
}

}  // namespace quellix::app
