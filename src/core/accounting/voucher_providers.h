#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/accounting/accounting_change_sources.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/voucher_list_query.h"
#include "core/accounting/voucher_service.h"
#include "core/model/voucher.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

inline const auto voucherServiceProvider = Provider<std::shared_ptr<VoucherService>>(
    "voucherServiceProvider", [](Ref& ref) -> std::shared_ptr<VoucherService> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<AccountingService> accounting = ref.watch(accountingServiceProvider);
      const std::shared_ptr<AuthService> auth = ref.watch(authServiceProvider);
      return std::make_shared<VoucherService>(storage, accounting, auth, storage->clock());
    });

// The key names the organisation, so these follow the database service alone; each runs again
// after any change of that organisation's vouchers.
inline const auto vouchersProvider = AsyncProviderFamily<std::vector<Voucher>, VoucherListQuery>(
    "vouchersProvider",
    [](AsyncRef<std::vector<Voucher>>& ref, const VoucherListQuery& key) -> AsyncValue<std::vector<Voucher>> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      ref.invalidateOn(orgRowChanges<Voucher>(storage, key.orgId));
      return ref.read(voucherServiceProvider)->getVouchers(key.orgId, key.page, key.search, key.type);
    });

inline const auto vouchersCountProvider = AsyncProviderFamily<int64_t, VoucherListQuery>(
    "vouchersCountProvider", [](AsyncRef<int64_t>& ref, const VoucherListQuery& key) -> AsyncValue<int64_t> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      ref.invalidateOn(orgRowChanges<Voucher>(storage, key.orgId));
      return ref.read(voucherServiceProvider)->getVouchersCount(key.orgId, key.search, key.type);
    });

}  // namespace quellix
