#include "core/accounting/dashboard_keeper.h"

#include <string>

#include "core/accounting/chart_period_notifier.h"
#include "core/accounting/dashboard_providers.h"

namespace quellix {

DashboardKeeper::DashboardKeeper(ProviderContainer& container) : container_(container) {
  figures_ = container_.listen(dashboardProvider, [](const AsyncValue<DashboardData>&) {});
  organisation_ = container_.listen(currentOrgIdProvider, [this](const std::optional<std::string>&) { follow(); });
  period_ = container_.listen(cashFlowChartPeriodProvider, [this](const TimePeriod&) { follow(); });
  follow();
}

void DashboardKeeper::follow() {
  const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
  if (!orgId) {
    cashFlow_.cancel();
    key_.reset();
    return;
  }
  const CashFlowKey key{*orgId, container_.read(cashFlowChartPeriodProvider)};
  if (key_ == key) return;
  key_ = key;
  cashFlow_ = container_.listen(cashFlowProvider(key), [](const AsyncValue<std::vector<CashFlowPoint>>&) {});
}

}  // namespace quellix
