#include "app/accounting/accounting_screens.h"

#include "app/accounting/accounts_list_screen.h"
#include "app/accounting/add_ledger_screen.h"
#include "app/accounting/chart_of_accounts_screen.h"
#include "app/accounting/create_journal_entry_screen.h"
#include "app/accounting/journal_entries_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerAccountingScreens(ScreenRegistry& registry) {
  registry.add("ChartOfAccountsScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new ChartOfAccountsScreen(context, parent);
  });
  registry.add("AccountsListScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new AccountsListScreen(context, parent);
  });
  registry.add("AddLedgerScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new AddLedgerScreen(context, parent);
  });
  registry.add("JournalEntriesScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new JournalEntriesScreen(context, parent);
  });
  registry.add("CreateJournalEntryScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new CreateJournalEntryScreen(context, parent);
  });
}

}  // namespace quellix::app
