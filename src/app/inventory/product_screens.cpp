/*
 * Ties screen names to factories in the registry; each lambda creates a new screen under the
 * parent it is given, so nothing is built at registration time.
 */
#include "app/inventory/product_screens.h"

#include "app/inventory/product_form_screen.h"
#include "app/inventory/product_import_wizard.h"
#include "app/inventory/stock_history_screen.h"
#include "app/shell/screen_registry.h"
#include "core/navigation/route_page.h"

namespace quellix::app {

void registerProductScreens(ScreenRegistry& registry) {
  registry.add("AddEditProductScreen", [](const ScreenContext& context, const RoutePage& page, QWidget* parent) -> QWidget* {
    // "/inventory/edit" carries the product to edit; without one the form creates a product.
    return new AddEditProductScreen(context, page.arguments.product, parent);
  });
  // The route page is ignored: the wizard starts the same way whatever arguments the route
  // carries.
  registry.add("ExcelImportWizard", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new ExcelImportWizard(context, nullptr, parent);
  });
  registry.add<InventoryHistoryScreen>("InventoryHistoryScreen");
}

}  // namespace quellix::app
