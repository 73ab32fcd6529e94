#include "app/vouchers/voucher_screens.h"

#include "app/shell/screen_registry.h"
#include "app/vouchers/add_voucher_screen.h"
#include "app/vouchers/cash_and_bank_dashboard_screen.h"
#include "app/vouchers/voucher_list_screen.h"
#include "core/navigation/route_page.h"

namespace quellix::app {

void registerVoucherScreens(ScreenRegistry& registry) {
  registry.add<VoucherListScreen>("VoucherListScreen");
  registry.add("AddVoucherScreen", [](const ScreenContext& context, const RoutePage& page, QWidget* parent) -> QWidget* {
    return new AddVoucherScreen(context, page.arguments.voucherType, parent);
  });
  registry.add<CashAndBankDashboardScreen>("CashAndBankDashboardScreen");
}

}  // namespace quellix::app
