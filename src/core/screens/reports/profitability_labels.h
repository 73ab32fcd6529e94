#pragma once

#include <string>

#include "core/accounting/chart_period.h"
#include "core/formatting/org_date_formatters.h"
#include "core/util/date_time.h"

namespace quellix {

// The texts of the profitability chart for its period: the card's title, and for each bucket
// (by its start) the bottom-axis label and the tooltip's heading. Day, month and year names
// follow the organisation's calendar; half-years are named by the Gregorian calendar.
class ProfitabilityLabels {
 public:
  ProfitabilityLabels(AnalyticsTimePeriod period, const OrgDateFormatters& dates, const DateTime& now)
      : period_(period), dates_(dates), currentYear_(now.toLocal().year()) {}

  static std::string title(AnalyticsTimePeriod period);
  static std::string periodLabel(AnalyticsTimePeriod period);

  std::string axisLabel(const DateTime& bucketStart) const;
  std::string tooltipHeading(const DateTime& bucketStart) const;

 private:
  AnalyticsTimePeriod period_;
  const OrgDateFormatters& dates_;
  int currentYear_;
};

}  // namespace quellix
