#pragma once

namespace quellix::app {

class ScreenRegistry;

// The voucher list ("VoucherListScreen"), the voucher form ("AddVoucherScreen") and the cash and
// bank accounts ("CashAndBankDashboardScreen").
void registerVoucherScreens(ScreenRegistry& registry);

}  // namespace quellix::app
