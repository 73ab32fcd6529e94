#pragma once

namespace quellix::app {

class ScreenRegistry;

// The purchase invoice ("PurchaseInvoiceScreen").
void registerPurchaseScreens(ScreenRegistry& registry);

}  // namespace quellix::app
