#pragma once

#include <optional>

#include "core/model/organization.h"
#include "core/util/date_time.h"

namespace quellix {

// The period of a report or list: local date-times at 00:00 of its first and of its last day. A
// period includes the whole of its last day.
struct DateRange {
  DateTime start;
  DateTime end;

  // 00:00 of the day after `end`'s day: the exclusive upper bound of the period.
  DateTime endExclusive() const;

  bool operator==(const DateRange&) const = default;
};

// 00:00 local of the day after `date`'s local day (calendar arithmetic, so a day that is not
// 24 hours long still ends at the next midnight).
DateTime startOfNextLocalDay(const DateTime& date);

// The current month in the organisation's calendar: a BS month for a BS organisation, else the
// Gregorian month (also without an organisation).
DateRange defaultReportRange(const DateTime& now, const std::optional<Organization>& organization);

}  // namespace quellix
