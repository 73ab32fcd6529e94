#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/accounting_change_sources.h"
#include "core/accounting/date_range.h"
#include "core/accounting/reports_service.h"
#include "core/model/ledger.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

inline const auto reportsServiceProvider = Provider<std::shared_ptr<ReportsService>>(
    "reportsServiceProvider", [](Ref& ref) -> std::shared_ptr<ReportsService> {
      return std::make_shared<ReportsService>(ref.watch(localStorageServiceProvider),
                                              ref.watch(journalEntryRepositoryProvider));
    });

// The period of the financial reports, shared by every report screen. Starts as the current month
// in the organisation's calendar, and starts over whenever the stored organisation changes; the
// screens' reset invalidates it.
inline const auto reportDateRangeProvider = StateProvider<DateRange>("reportDateRangeProvider", [](Ref& ref) {
  const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
  const AsyncValue<std::optional<Organization>>& organization = ref.watch(organizationProvider);
  const std::optional<Organization>* value = organization.valueOrNull();
  return defaultReportRange(storage->clock().now(), value ? *value : std::nullopt);
});

namespace detail {
// Invalidates the provider after every committed change of the organisation's journal.
inline void recomputeOnJournalChanges(Ref& ref, const std::shared_ptr<JournalEntryRepository>& journal,
                                      const std::string& orgId) {
  ref.invalidateOn([journal, orgId](std::function<void()> onChange) {
    return journal->watchJournalChangesForOrg(orgId, false, std::move(onChange));
  });
}
}  // namespace detail

// The three statements are read on a worker thread (its own read-only connection to the books);
// the screen shows them loading meanwhile, and keeps the last figures while they are read again.

// The income statement of the report period; loading while there is no organisation.
inline const auto incomeStatementProvider = AsyncProvider<IncomeStatementData>(
    "incomeStatementProvider", [](AsyncRef<IncomeStatementData>& ref) -> AsyncValue<IncomeStatementData> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const DateRange range = ref.watch(reportDateRangeProvider);
      const auto storage = ref.watch(localStorageServiceProvider);
      const auto journal = ref.watch(journalEntryRepositoryProvider);
      const auto reports = ref.watch(reportsServiceProvider);
      if (!orgId) return AsyncValue<IncomeStatementData>::loading();
      detail::recomputeOnJournalChanges(ref, journal, *orgId);
      return ref.runInBackground(storage->scheduler(), [reports, orgId = *orgId, range] {
        return reports->getIncomeStatement(orgId, range.start, range.end);
      });
    });

// The balance sheet as of the report period's last day; loading while there is no organisation.
inline const auto balanceSheetProvider = AsyncProvider<BalanceSheetData>(
    "balanceSheetProvider", [](AsyncRef<BalanceSheetData>& ref) -> AsyncValue<BalanceSheetData> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const DateRange range = ref.watch(reportDateRangeProvider);
      const auto storage = ref.watch(localStorageServiceProvider);
      const auto journal = ref.watch(journalEntryRepositoryProvider);
      const auto reports = ref.watch(reportsServiceProvider);
      if (!orgId) return AsyncValue<BalanceSheetData>::loading();
      detail::recomputeOnJournalChanges(ref, journal, *orgId);
      return ref.runInBackground(storage->scheduler(),
                                 [reports, orgId = *orgId, end = range.end] { return reports->getBalanceSheet(orgId, end); });
    });

// The ledgers with a current balance; an empty list without an organisation. Also after a
// change of the ledgers alone (a balance rebuild, a new name).
inline const auto trialBalanceProvider = AsyncProvider<std::vector<Ledger>>(
    "trialBalanceProvider", [](AsyncRef<std::vector<Ledger>>& ref) -> AsyncValue<std::vector<Ledger>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const auto storage = ref.watch(localStorageServiceProvider);
      const auto journal = ref.watch(journalEntryRepositoryProvider);
      const auto reports = ref.watch(reportsServiceProvider);
      if (!orgId) return std::vector<Ledger>{};
      detail::recomputeOnJournalChanges(ref, journal, *orgId);
      ref.invalidateOn(orgRowChanges<Ledger>(storage, *orgId));
      return ref.runInBackground(storage->scheduler(), [reports, orgId = *orgId] { return reports->getTrialBalance(orgId); });
    });

}  // namespace quellix
