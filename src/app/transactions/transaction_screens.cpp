#include "app/transactions/transaction_screens.h"

#include "app/shell/screen_registry.h"
#include "app/transactions/add_expense_screen.h"
#include "app/transactions/expense_list_screen.h"
#include "app/transactions/global_transactions_screen.h"
#include "app/transactions/tax_activities_screen.h"
#include "core/navigation/route_page.h"

namespace quellix::app {

void registerTransactionScreens(ScreenRegistry& registry) {
  registry.add<GlobalTransactionsScreen>("GlobalTransactionsScreen");
  registry.add<ExpenseListScreen>("ExpenseListScreen");
  registry.add<AddExpenseScreen>("AddExpenseScreen");
  registry.add<TaxActivitiesScreen>("TaxActivitiesScreen");
}

}  // namespace quellix::app
