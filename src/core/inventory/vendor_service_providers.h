#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/accounting/accounting_providers.h"
#include "core/inventory/vendor_service.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// A new service whenever the database service, the accounting service or the account changes.
inline const auto vendorServiceProvider = Provider<std::shared_ptr<VendorService>>(
    "vendorServiceProvider", [](Ref& ref) -> std::shared_ptr<VendorService> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<AccountingService> accounting = ref.watch(accountingServiceProvider);
      const std::shared_ptr<AuthService> auth = ref.watch(authServiceProvider);
      return std::make_shared<VendorService>(storage, accounting, auth, storage->clock());
    });

// One vendor row, live: again after every change of it, none once it is gone.
inline const auto vendorByIdProvider = AsyncProviderFamily<std::optional<Vendor>, int64_t>(
    "vendorByIdProvider",
    [](AsyncRef<std::optional<Vendor>>& ref, const int64_t& vendorId) -> AsyncValue<std::optional<Vendor>> {
      const std::shared_ptr<VendorService> vendors = ref.watch(vendorServiceProvider);
      ref.invalidateOn([vendors, vendorId](std::function<void()> onChange) {
        return vendors->watchVendor(
            vendorId, [onChange = std::move(onChange)](const std::optional<Vendor>&) { onChange(); }, false);
      });
      return ref.watch(localStorageServiceProvider)->database().collection<Vendor>().get(vendorId);
    });

}  // namespace quellix
