#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/accounting/read_model_feed.h"
#include "core/accounting/transaction_list_service.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

inline const auto globalTransactionsServiceProvider = Provider<std::shared_ptr<GlobalTransactionsService>>(
    "globalTransactionsServiceProvider", [](Ref& ref) -> std::shared_ptr<GlobalTransactionsService> {
      return std::make_shared<GlobalTransactionsService>(ref.watch(localStorageServiceProvider));
    });

// A page and its count, computed again 300 ms after the last change of the organisation's
// invoices, expenses or vouchers (a sale writes several records; they cost one computation).
inline const auto globalTransactionsProvider =
    AsyncProviderFamily<std::vector<GlobalTransactionItem>, GlobalTransactionQuery>(
        "globalTransactionsProvider",
        [](AsyncRef<std::vector<GlobalTransactionItem>>& ref,
           const GlobalTransactionQuery& query) -> AsyncValue<std::vector<GlobalTransactionItem>> {
          const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
          const std::shared_ptr<GlobalTransactionsService> service = ref.watch(globalTransactionsServiceProvider);
          rebuildOnChanges(ref, storage->scheduler(), GlobalTransactionsService::kDebounce,
                           service->changeSources(query.orgId));
          // Off the UI thread, so a search typed key by key never waits for its query.
          return ref.runInBackground(storage->scheduler(), [service, query] { return service->getTransactions(query); });
        });

inline const auto globalTransactionsCountProvider = AsyncProviderFamily<int64_t, GlobalTransactionQuery>(
    "globalTransactionsCountProvider",
    [](AsyncRef<int64_t>& ref, const GlobalTransactionQuery& query) -> AsyncValue<int64_t> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<GlobalTransactionsService> service = ref.watch(globalTransactionsServiceProvider);
      rebuildOnChanges(ref, storage->scheduler(), GlobalTransactionsService::kDebounce,
                       service->changeSources(query.orgId));
      return ref.runInBackground(storage->scheduler(), [service, query] { return service->getTransactionsCount(query); });
    });

}  // namespace quellix
