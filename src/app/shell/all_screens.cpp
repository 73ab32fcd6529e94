/*
 * Gathers the screens of the areas listed here into one registry, by passing it to the
 * registration function of each area in turn.
 */
#include "app/shell/screen_registry.h"

#include "app/accounting/accounting_screens.h"
#include "app/auth/auth_screens.h"
#include "app/dashboard/dashboard_screens.h"
#include "app/inventory/inventory_screens.h"
#include "app/inventory/product_screens.h"
#include "app/inventory/stock_form_screens.h"
#include "app/lock/lock_screens.h"
#include "app/payroll/payroll_screens.h"
#include "app/pos/pos_screens.h"
#include "app/purchases/purchase_screens.h"
#include "app/vouchers/voucher_screens.h"

// One line per screen area, each declared in its area's `<area>_screens.h`.

namespace quellix::app {

// The registry is only passed on by reference, and nothing is kept here. A new area needs both its
// include above and its call below; with the include alone, its screens would not be registered by
// this function.
void registerAllScreens(ScreenRegistry& registry) {
  registerAccountingScreens(registry);
  registerAuthScreens(registry);
  registerDashboardScreens(registry);
  registerInventoryScreens(registry);
  registerLockScreens(registry);
  registerPayrollScreens(registry);
  registerPosScreens(registry);
  registerProductScreens(registry);
  registerPurchaseScreens(registry);
  registerStockFormScreens(registry);
  registerVoucherScreens(registry);
}

}  // namespace quellix::app
