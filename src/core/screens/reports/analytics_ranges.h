#pragma once

#include <optional>
#include <string>

#include "core/formatting/org_date_formatters.h"
#include "core/util/date_time.h"

namespace quellix {

// A range of days picked on the analytics or insights screen: the picker's first and last day,
// each at 00:00.
struct PickedDayRange {
  DateTime start;
  DateTime end;
  bool operator==(const PickedDayRange&) const = default;
};

// The instants the sales figures cover. The last day counts to its final millisecond, so a
// sale rung up late on the range's last day is not left out.
struct SalesPeriod {
  DateTime start;
  DateTime end;
};

// The chosen days, or, without a choice, the 30 days before today and today.
SalesPeriod salesPeriodOf(const std::optional<PickedDayRange>& chosen, const DateTime& now);
// 23:59:59.999 of `day`'s local calendar day.
DateTime endOfChosenDay(const DateTime& day);

// The earliest and latest days the period pickers offer: 1 January 2020, and a year from now.
DateTime firstPickableDay();
DateTime lastPickableDay(const DateTime& now);

// Button labels. Report period: "Mar 5 - Mar 20" in the organisation's calendar. Analytics:
// "Current Period" without a choice, else "01 Jan 2025 - 15 Jan 2025" in the organisation's
// calendar. Insights: Gregorian month/day/year without leading zeros, "3/5/2025 - 3/20/2025".
std::string reportPeriodLabel(const OrgDateFormatters& dates, const DateTime& start, const DateTime& end);
std::string analyticsRangeLabel(const OrgDateFormatters& dates, const std::optional<PickedDayRange>& chosen);
std::string insightsRangeLabel(const DateTime& start, const DateTime& end);

}  // namespace quellix
