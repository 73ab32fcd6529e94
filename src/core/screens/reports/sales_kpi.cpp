/*
 * Folds the trend points into a total and a best day in one pass, then derives the daily average
 * and takes the first product as top item.
 */
#include "core/screens/reports/sales_kpi.h"

namespace quellix {

SalesKPIData computeSalesKPI(const std::vector<SalesDataPoint>& points, const std::vector<TopPerformer>& topProducts,
                             const DateTime& start, const DateTime& end) {
  SalesKPIData data;
  for (const SalesDataPoint& point : points) {
    data.totalSales += point.amount;
    // Strictly greater, so a tie keeps the earlier point.
    if (!data.bestDay || point.amount > data.bestDay->amount) data.bestDay = point;
  }
  // Integer division drops the part day: 1 March 00:00 to 31 March 23:59:59.999 counts 30 days.
  const int64_t days = start.microsecondsUntil(end) / DateTime::kMicrosPerDay;
  data.dailyAverage = days < 1 ? data.totalSales : data.totalSales / static_cast<double>(days);
  if (!topProducts.empty()) data.topItem = topProducts.front();
  return data;
}

}  // namespace quellix
