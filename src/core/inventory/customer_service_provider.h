#pragma once

#include <memory>

#include "core/accounting/accounting_providers.h"
#include "core/inventory/customer_service.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// A new service whenever the database service, the accounting service or the account changes.
inline const auto customerServiceProvider = Provider<std::shared_ptr<CustomerService>>(
    "customerServiceProvider", [](Ref& ref) -> std::shared_ptr<CustomerService> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<AccountingService> accounting = ref.watch(accountingServiceProvider);
      const std::shared_ptr<AuthService> auth = ref.watch(authServiceProvider);
      return std::make_shared<CustomerService>(storage, accounting, auth, storage->clock());
    });

}  // namespace quellix
