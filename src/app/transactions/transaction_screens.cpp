#include "app/transactions/transaction_screens.h"

#include "app/shell/screen_registry.h"
#include "app/transactions/add_expense_screen.h"
#include "app/transactions/expense_list_screen.h"
#include "app/transactions/global_transactions_screen.h"
#include "app/transactions/tax_activities_screen.h"
#include "core/navigation/route_page.h"

namespace quellix::app {

void registerTransactionScreens(ScreenRegistry& registry) {
  registry.add("GlobalTransactionsScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new GlobalTransactionsScreen(context, parent);
  });
  registry.add("ExpenseListScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new ExpenseListScreen(context, parent);
  });
  registry.add("AddExpenseScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new AddExpenseScreen(context, parent);
  });
  registry.add("TaxActivitiesScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new TaxActivitiesScreen(context, parent);
  });
}

}  // namespace quellix::app
