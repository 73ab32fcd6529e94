#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/customer_service_provider.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/model/invoice.h"
#include "core/model/journal_entry.h"
#include "core/screens/parties/party_history_query.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// The pages and counts of the customer history dialog and the vendor history screen, each paged
// and counted in SQL on a worker thread (its own read-only connection), so the dialog or the
// screen paints first. None follows the database: a page shows the books as they were when it was
// read. The dialog and the screen invalidate the families when they open (so a second visit
// reads afresh) and after their own voids and payments.

// The customer's invoices of every type and status, newest first, 20 to a page.
inline const auto customerHistoryProvider = AsyncProviderFamily<std::vector<Invoice>, CustomerHistoryQuery>(
    "customerHistoryProvider",
    [](AsyncRef<std::vector<Invoice>>& ref, const CustomerHistoryQuery& key) -> AsyncValue<std::vector<Invoice>> {
      const auto storage = ref.watch(localStorageServiceProvider);
      const auto service = ref.watch(customerServiceProvider);
      return ref.runInBackground(storage->scheduler(),
                                 [service, key] { return service->getCustomerHistory(key.customerId, key.page); });
    });

inline const auto customerHistoryCountProvider = AsyncProviderFamily<int64_t, int64_t>(
    "customerHistoryCountProvider", [](AsyncRef<int64_t>& ref, const int64_t& customerId) -> AsyncValue<int64_t> {
      const auto storage = ref.watch(localStorageServiceProvider);
      const auto service = ref.watch(customerServiceProvider);
      return ref.runInBackground(storage->scheduler(),
                                 [service, customerId] { return service->getCustomerHistoryCount(customerId); });
    });

// The organisation's journal entries with a line on the vendor's ledger, newest first, 20 to a
// page; none without an organisation.
inline const auto vendorHistoryProvider = AsyncProviderFamily<std::vector<JournalEntry>, VendorHistoryQuery>(
    "vendorHistoryProvider",
    [](AsyncRef<std::vector<JournalEntry>>& ref, const VendorHistoryQuery& key) -> AsyncValue<std::vector<JournalEntry>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      if (!orgId) return std::vector<JournalEntry>{};
      const auto storage = ref.watch(localStorageServiceProvider);
      const auto service = ref.watch(vendorServiceProvider);
      return ref.runInBackground(storage->scheduler(), [service, orgId = *orgId, key] {
        return service->getVendorTransactionsPaginated(orgId, key.vendorId, key.page);
      });
    });

inline const auto vendorHistoryCountProvider = AsyncProviderFamily<int64_t, int64_t>(
    "vendorHistoryCountProvider", [](AsyncRef<int64_t>& ref, const int64_t& vendorId) -> AsyncValue<int64_t> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      if (!orgId) return int64_t{0};
      const auto storage = ref.watch(localStorageServiceProvider);
      const auto service = ref.watch(vendorServiceProvider);
      return ref.runInBackground(storage->scheduler(), [service, orgId = *orgId, vendorId] {
        return service->getVendorTransactionsCount(orgId, vendorId);
      });
    });

}  // namespace quellix
