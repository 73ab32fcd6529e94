/*
 * Fills a screen registry by calling one registration function per area. The calls run in
 * alphabetical order of area and share nothing but the registry passed to each.
 */
#include "app/all_screens.h"

#include "app/shell/screen_registry.h"

#include "app/accounting/accounting_screens.h"
#include "app/admin_settings/admin_settings_screens.h"
#include "app/auth/auth_screens.h"
#include "app/dashboard/dashboard_screens.h"
#include "app/inventory/inventory_screens.h"
#include "app/inventory/product_screens.h"
#include "app/inventory/stock_form_screens.h"
#include "app/lock/lock_screens.h"
#include "app/orders/order_screens.h"
#include "app/parties/party_screens.h"
#include "app/payroll/payroll_screens.h"
#include "app/pos/pos_screens.h"
#include "app/purchases/purchase_screens.h"
#include "app/reports/report_screens.h"
#include "app/settings/settings_screens.h"
#include "app/team/team_screens.h"
#include "app/transactions/transaction_screens.h"
#include "app/vouchers/voucher_screens.h"

// One line per screen area, each declared in its area's `<area>_screens.h`.

namespace quellix::app {

// A new area needs both its include above and a call here. With the include alone the program
// still compiles, but this function does not register the area's screens.
void registerAllScreens(ScreenRegistry& registry) {
  registerAccountingScreens(registry);
  registerAdminSettingsScreens(registry);
  registerAuthScreens(registry);
  registerDashboardScreens(registry);
  registerInventoryScreens(registry);
  registerLockScreens(registry);
  registerOrderScreens(registry);
  registerPartyScreens(registry);
  registerPayrollScreens(registry);
  registerPosScreens(registry);
  // The product and stock form headers sit in the inventory folder, yet each has a call of its
  // own, here and further down.
  registerProductScreens(registry);
  registerPurchaseScreens(registry);
  registerReportScreens(registry);
  registerSettingsScreens(registry);
  registerStockFormScreens(registry);
  registerTeamScreens(registry);
  registerTransactionScreens(registry);
  registerVoucherScreens(registry);
}

}  // namespace quellix::app
