#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/accounting_change_sources.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/payroll_service.h"
#include "core/model/employee.h"
#include "core/model/payroll_entry.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

inline const auto payrollServiceProvider = Provider<std::shared_ptr<PayrollService>>(
    "payrollServiceProvider", [](Ref& ref) -> std::shared_ptr<PayrollService> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<AuthService> auth = ref.watch(authServiceProvider);
      const std::shared_ptr<AccountingService> accounting = ref.watch(accountingServiceProvider);
      return std::make_shared<PayrollService>(storage, accounting, auth, storage->clock());
    });

// Every employee of the organisation; loading while there is none, again after each change of
// its employees.
inline const auto employeesStreamProvider = AsyncProvider<std::vector<Employee>>(
    "employeesStreamProvider", [](AsyncRef<std::vector<Employee>>& ref) -> AsyncValue<std::vector<Employee>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<PayrollService> payroll = ref.watch(payrollServiceProvider);
      if (!orgId) return AsyncValue<std::vector<Employee>>::loading();
      ref.invalidateOn(orgRowChanges<Employee>(storage, *orgId));
      return payroll->getEmployees(*orgId);
    });

// The organisation's payroll entries, newest payment first; loading while there is no organisation.
inline const auto payrollEntriesStreamProvider = AsyncProvider<std::vector<PayrollEntry>>(
    "payrollEntriesStreamProvider",
    [](AsyncRef<std::vector<PayrollEntry>>& ref) -> AsyncValue<std::vector<PayrollEntry>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<PayrollService> payroll = ref.watch(payrollServiceProvider);
      if (!orgId) return AsyncValue<std::vector<PayrollEntry>>::loading();
      ref.invalidateOn(orgRowChanges<PayrollEntry>(storage, *orgId));
      return payroll->getPayrollEntries(*orgId);
    });

// The active employees of the latest list, in its order; empty while it loads or failed.
inline const auto activeEmployeesProvider =
    Provider<std::vector<Employee>>("activeEmployeesProvider", [](Ref& ref) -> std::vector<Employee> {
      const AsyncValue<std::vector<Employee>>& all = ref.watch(employeesStreamProvider);
      std::vector<Employee> active;
      if (const auto* list = all.valueOrNull()) {
        for (const Employee& employee : *list) {
          if (employee.isActive) active.push_back(employee);
        }
      }
      return active;
    });

}  // namespace quellix
