#pragma once

#include <optional>
#include <vector>

#include "core/accounting/analytics_data.h"
#include "core/util/date_time.h"

namespace quellix {

// The four figures of the sales trend card.
struct SalesKPIData {
  double totalSales = 0;
  double dailyAverage = 0;
  std::optional<SalesDataPoint> bestDay;  // the highest point; the earliest of equal ones
  std::optional<TopPerformer> topItem;
  bool operator==(const SalesKPIData&) const = default;
};

// From the trend points (oldest first) and the period's best-selling product list. The average
// divides by the whole days from start to end (a period within one day: by nothing).
SalesKPIData computeSalesKPI(const std::vector<SalesDataPoint>& points, const std::vector<TopPerformer>& topProducts,
                             const DateTime& start, const DateTime& end);

}  // namespace quellix
