#pragma once

#include <compare>
#include <string>

#include "core/accounting/chart_period.h"

namespace quellix {

// One bucket of the cash-flow chart: money into and out of the cash and bank ledgers.
struct CashFlowPoint {
  std::string label;
  double inflow = 0;   // the debits above 0 on cash and bank ledgers
  double outflow = 0;  // the credits above 0 on them

  bool operator==(const CashFlowPoint&) const = default;
};

// The key of one cash-flow series.
struct CashFlowKey {
  std::string orgId;
  TimePeriod period = TimePeriod::monthly;

  auto operator<=>(const CashFlowKey&) const = default;
  bool operator==(const CashFlowKey&) const = default;
};

}  // namespace quellix
