#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/accounting_change_sources.h"
#include "core/accounting/accounting_service.h"
#include "core/model/account_group.h"
#include "core/model/enums.h"
#include "core/model/ledger.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// A new service whenever the database service reopens or the signed-in account changes.
inline const auto accountingServiceProvider = Provider<std::shared_ptr<AccountingService>>(
    "accountingServiceProvider", [](Ref& ref) -> std::shared_ptr<AccountingService> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<AuthService> auth = ref.watch(authServiceProvider);
      return std::make_shared<AccountingService>(storage, auth, storage->clock());
    });

// The organisation's ledgers of one account type; again after any change of its ledgers.
inline const auto ledgersByTypeProvider = AsyncProviderFamily<std::vector<Ledger>, AccountType>(
    "ledgersByTypeProvider",
    [](AsyncRef<std::vector<Ledger>>& ref, const AccountType& type) -> AsyncValue<std::vector<Ledger>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return std::vector<Ledger>{};
      ref.invalidateOn(orgRowChanges<Ledger>(storage, *orgId));
      return ref.read(accountingServiceProvider)->getLedgersByType(*orgId, type);
    });

// The organisation's account groups of one type, as a live query.
inline const auto accountGroupsByTypeProvider = AsyncProviderFamily<std::vector<AccountGroup>, AccountType>(
    "accountGroupsByTypeProvider",
    [](AsyncRef<std::vector<AccountGroup>>& ref, const AccountType& type) -> AsyncValue<std::vector<AccountGroup>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return std::vector<AccountGroup>{};
      const auto query = [storage, orgId = *orgId, type] {
        auto q = storage->database().collection<AccountGroup>().filter();
        q.orgIdEqualTo(orgId).typeEqualTo(type);
        return q;
      };
      ref.invalidateOn([query](std::function<void()> onChange) { return query().watchLazy(std::move(onChange)); });
      return query().findAll();
    });

// The ledgers a payment can come from or go to; again after any change of the organisation's ledgers.
inline const auto cashBankLedgersProvider = AsyncProvider<std::vector<Ledger>>(
    "cashBankLedgersProvider", [](AsyncRef<std::vector<Ledger>>& ref) -> AsyncValue<std::vector<Ledger>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return std::vector<Ledger>{};
      ref.invalidateOn(orgRowChanges<Ledger>(storage, *orgId));
      return ref.read(accountingServiceProvider)->getCashBankLedgers(*orgId);
    });

inline const auto allLedgersProvider = AsyncProvider<std::vector<Ledger>>(
    "allLedgersProvider", [](AsyncRef<std::vector<Ledger>>& ref) -> AsyncValue<std::vector<Ledger>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return std::vector<Ledger>{};
      ref.invalidateOn(orgRowChanges<Ledger>(storage, *orgId));
      return ref.read(accountingServiceProvider)->getAllLedgers(*orgId);
    });

}  // namespace quellix
