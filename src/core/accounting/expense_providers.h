#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/accounting_change_sources.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/expense_params.h"
#include "core/accounting/expense_service.h"
#include "core/model/expense.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

inline const auto expenseServiceProvider = Provider<std::shared_ptr<ExpenseService>>(
    "expenseServiceProvider", [](Ref& ref) -> std::shared_ptr<ExpenseService> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<AccountingService> accounting = ref.watch(accountingServiceProvider);
      const std::shared_ptr<AuthService> auth = ref.watch(authServiceProvider);
      return std::make_shared<ExpenseService>(storage, accounting, auth, storage->clock());
    });

// Each runs again after any change of the organisation's expenses.
inline const auto expensesProvider = AsyncProviderFamily<std::vector<Expense>, ExpenseParams>(
    "expensesProvider",
    [](AsyncRef<std::vector<Expense>>& ref, const ExpenseParams& params) -> AsyncValue<std::vector<Expense>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return std::vector<Expense>{};
      ref.invalidateOn(orgRowChanges<Expense>(storage, *orgId));
      return ref.read(expenseServiceProvider)->getExpenses(*orgId, params.page, params.search);
    });

inline const auto expensesCountProvider = AsyncProviderFamily<int64_t, ExpenseParams>(
    "expensesCountProvider", [](AsyncRef<int64_t>& ref, const ExpenseParams& params) -> AsyncValue<int64_t> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return int64_t{0};
      ref.invalidateOn(orgRowChanges<Expense>(storage, *orgId));
      return ref.read(expenseServiceProvider)->getExpensesCount(*orgId, params.search);
    });

}  // namespace quellix
