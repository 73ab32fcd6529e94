#pragma once

#include <optional>

#include "core/accounting/dashboard_cash_flow.h"
#include "core/util/subscription.h"

namespace quellix {

class ProviderContainer;

// Keeps the dashboard's figures and its cash-flow chart (for the chosen period) of the current
// organisation up to date while another page is shown. A sale made at the counter is summed in
// the background, as it would be with the dashboard open, so the dashboard opens on the figures
// it must show instead of the ones it showed last and then building again. Both are computed off
// the window's thread; the figures wait for a burst of postings to end.
class DashboardKeeper {
 public:
  explicit DashboardKeeper(ProviderContainer& container);
  DashboardKeeper(const DashboardKeeper&) = delete;
  DashboardKeeper& operator=(const DashboardKeeper&) = delete;

 private:
  // Follows the organisation and the chart's period.
  void follow();

  ProviderContainer& container_;
  Subscription organisation_;
  Subscription period_;
  Subscription figures_;
  Subscription cashFlow_;
  std::optional<CashFlowKey> key_;
};

}  // namespace quellix
