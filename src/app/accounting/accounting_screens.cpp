/*
 * Fills a screen registry with the ledger area's screens: each add call ties a screen class to the
 * string key it is registered under, so a screen left out here has no entry made by this function.
 */
#include "app/accounting/accounting_screens.h"

#include "app/accounting/accounts_list_screen.h"
#include "app/accounting/add_ledger_screen.h"
#include "app/accounting/chart_of_accounts_screen.h"
#include "app/accounting/create_journal_entry_screen.h"
#include "app/accounting/journal_entries_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerAccountingScreens(ScreenRegistry& registry) {
  registry.add<ChartOfAccountsScreen>("ChartOfAccountsScreen");
  registry.add<AccountsListScreen>("AccountsListScreen");
  registry.add<AddLedgerScreen>("AddLedgerScreen");
  registry.add<JournalEntriesScreen>("JournalEntriesScreen");
  registry.add<CreateJournalEntryScreen>("CreateJournalEntryScreen");
}

}  // namespace quellix::app
