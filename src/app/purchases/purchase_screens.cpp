/*
 * Adds the purchase invoice screen's type to the given registry under a string key.
 */
#include "app/purchases/purchase_screens.h"

#include "app/purchases/purchase_invoice_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerPurchaseScreens(ScreenRegistry& registry) {
  registry.add<PurchaseInvoiceScreen>("PurchaseInvoiceScreen");
}

}  // namespace quellix::app
