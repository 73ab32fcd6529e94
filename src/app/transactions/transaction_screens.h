#pragma once

namespace quellix::app {

class ScreenRegistry;

// All transactions ("GlobalTransactionsScreen"), the expense list and form ("ExpenseListScreen",
// "AddExpenseScreen") and the tax report ("TaxActivitiesScreen").
void registerTransactionScreens(ScreenRegistry& registry);

}  // namespace quellix::app
