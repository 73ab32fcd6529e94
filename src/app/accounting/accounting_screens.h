#pragma once

namespace quellix::app {

class ScreenRegistry;

// The ledger screens: the hub, the chart of accounts by type, the new ledger form, the journal
// list and the journal editor.
void registerAccountingScreens(ScreenRegistry& registry);

}  // namespace quellix::app
