/*
 * Tells the provider container to drop the providers that hold data read from the database, one
 * group after another from the organisation to the financial statements. The list is written out
 * by hand and nothing gathers it automatically, so a new provider that caches database content has
 * to be added here, or its screens may go on showing the old books.
 */
#include "core/screens/admin_settings/data_provider_invalidation.h"

#include "core/accounting/accounting_providers.h"
#include "core/accounting/dashboard_providers.h"
#include "core/accounting/journal_providers.h"
#include "core/accounting/reports_providers.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/invoices/invoice_providers.h"
#include "core/inventory/party_list_providers.h"
#include "core/state/provider_container.h"
#include "core/storage/storage_providers.h"

namespace quellix {

void invalidateDataProviders(ProviderContainer& container) {
  container.invalidate(organizationProvider);

  // Both the dashboard's figures and the service provider are dropped, along with the activity
  // page and its count.
  container.invalidate(dashboardProvider);
  container.invalidate(dashboardServiceProvider);
  container.invalidate(recentActivitiesPageProvider);
  container.invalidate(recentActivitiesCountProvider);

  container.invalidate(inventorySummaryProvider);
  container.invalidate(productsProvider);
  container.invalidate(lowStockProductsProvider);
  container.invalidate(expiringProductsProvider);
  container.invalidate(paginatedProductsProvider);
  container.invalidate(productsCountProvider);
  container.invalidate(inventoryAlertCountProvider);
  // Invoice lists are dropped through their own helper, so their providers are not named here.
  invalidateInvoiceLists(container);

  container.invalidate(allLedgersProvider);
  container.invalidate(cashBankLedgersProvider);
  container.invalidate(recentJournalEntriesProvider);
  container.invalidate(journalEntriesProvider);
  container.invalidate(journalEntriesCountProvider);
  container.invalidate(ledgersByTypeProvider);
  container.invalidate(accountGroupsByTypeProvider);

  // Vendors and customers each have a list, a count and a filtered list, which must be dropped
  // together to stay in agreement.
  container.invalidate(vendorListProvider);
  container.invalidate(vendorCountProvider);
  container.invalidate(filteredVendorsProvider);
  container.invalidate(customerListProvider);
  container.invalidate(customerCountProvider);
  container.invalidate(filteredCustomersProvider);

  // The three statements are dropped last, after the ledgers and journal entries.
  container.invalidate(trialBalanceProvider);
  container.invalidate(balanceSheetProvider);
  container.invalidate(incomeStatementProvider);
}

}  // namespace quellix
