#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/dashboard_service.h"
#include "core/accounting/read_model_feed.h"
#include "core/model/organization.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

inline const auto dashboardServiceProvider = Provider<std::shared_ptr<DashboardService>>(
    "dashboardServiceProvider", [](Ref& ref) -> std::shared_ptr<DashboardService> {
      return std::make_shared<DashboardService>(ref.watch(localStorageServiceProvider));
    });

// The dashboard's figures for the current organisation: empty without one; otherwise computed
// again 500 ms after the last change of its journal, ledgers or account groups, so the many
// writes of one sale cost one computation.
inline const auto dashboardProvider = AsyncProvider<DashboardData>(
    "dashboardProvider", [](AsyncRef<DashboardData>& ref) -> AsyncValue<DashboardData> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<DashboardService> service = ref.watch(dashboardServiceProvider);
      const AsyncValue<std::optional<Organization>>& organization = ref.watch(organizationProvider);
      if (organization.hasError()) return AsyncValue<DashboardData>::error(organization.error());
      if (!organization.hasValue()) return AsyncValue<DashboardData>::loading();
      const std::optional<Organization>& current = organization.value();
      if (!current) return DashboardData::empty();
      rebuildOnChanges(ref, storage->scheduler(), DashboardService::kDebounce, service->figureSources(current->orgId));
      return ref.runInBackground(storage->scheduler(),
                                 [service, orgId = current->orgId, useBS = current->dateType == DateType::BS] {
                                   return service->getDashboardData(orgId, useBS);
                                 });
    });

// The cash-flow chart for (organisation, period); the organisation's calendar decides the
// months (AD without an organisation). Computed again at once after every change of the journal,
// off the UI thread: it sums the journal by bucket.
inline const auto cashFlowProvider = AsyncProviderFamily<std::vector<CashFlowPoint>, CashFlowKey>(
    "cashFlowProvider",
    [](AsyncRef<std::vector<CashFlowPoint>>& ref, const CashFlowKey& key) -> AsyncValue<std::vector<CashFlowPoint>> {
      Scheduler* const scheduler = ref.watch(localStorageServiceProvider)->scheduler();
      const std::shared_ptr<DashboardService> service = ref.watch(dashboardServiceProvider);
      const AsyncValue<std::optional<Organization>>& organization = ref.watch(organizationProvider);
      if (!organization.hasValue() && organization.isLoading()) return AsyncValue<std::vector<CashFlowPoint>>::loading();
      const std::optional<Organization>* current = organization.valueOrNull();
      const bool useBS = current != nullptr && current->has_value() && (*current)->dateType == DateType::BS;
      ref.invalidateOn(service->journalSource(key.orgId));
      return ref.runInBackground(scheduler,
                                 [service, key, useBS] { return service->getCashFlow(key.orgId, key.period, useBS); });
    });

// The seven-day window of the activity list, fixed when built: past midnight the list keeps the
// window it had until the organisation, the database or the service changes.
inline const auto recentActivitiesWindowProvider =
    Provider<ActivityWindow>("recentActivitiesWindowProvider", [](Ref& ref) -> ActivityWindow {
      ref.watch(currentOrgIdProvider);
      return ref.watch(dashboardServiceProvider)->activityWindow();
    });

inline const auto recentActivitiesCountProvider =
    AsyncProvider<int64_t>("recentActivitiesCountProvider", [](AsyncRef<int64_t>& ref) -> AsyncValue<int64_t> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      ref.watch(localStorageServiceProvider);
      const std::shared_ptr<DashboardService> service = ref.watch(dashboardServiceProvider);
      if (!orgId) return int64_t{0};
      const ActivityWindow window = ref.watch(recentActivitiesWindowProvider);
      ref.invalidateOn(service->activitySource(*orgId, window));
      return service->getRecentActivitiesCount(*orgId, window);
    });

inline const auto recentActivitiesPageProvider = AsyncProviderFamily<std::vector<JournalEntry>, RecentActivityParams>(
    "recentActivitiesPageProvider",
    [](AsyncRef<std::vector<JournalEntry>>& ref,
       const RecentActivityParams& params) -> AsyncValue<std::vector<JournalEntry>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      ref.watch(localStorageServiceProvider);
      const std::shared_ptr<DashboardService> service = ref.watch(dashboardServiceProvider);
      if (!orgId) return std::vector<JournalEntry>{};
      const ActivityWindow window = ref.watch(recentActivitiesWindowProvider);
      ref.invalidateOn(service->activitySource(*orgId, window));
      return service->getRecentActivities(*orgId, window, params);
    });

}  // namespace quellix
