#include "core/accounting/date_range.h"

#include "core/calendar/bs_calendar.h"
#include "core/util/error.h"

namespace quellix {

DateTime startOfNextLocalDay(const DateTime& date) {
  const DateTime local = date.toLocal();
  return DateTime::local(local.year(), local.month(), local.day() + 1);
}

DateTime DateRange::endExclusive() const { return startOfNextLocalDay(end); }

DateRange defaultReportRange(const DateTime& now, const std::optional<Organization>& organization) {
  const DateTime local = now.toLocal();
  if (organization && organization->dateType == DateType::BS) {
    try {
      const NepaliDateTime bs = safeToNepaliDateTime(local);
      return DateRange{startOfBsMonth(bs.year, bs.month), lastDayOfBsMonth(bs.year, bs.month)};
    } catch (const Error&) {
      // A date beyond the BS table: the Gregorian month is the nearest useful period.
    }
  }
  return DateRange{DateTime::local(local.year(), local.month(), 1), DateTime::local(local.year(), local.month() + 1, 0)};
}

}  // namespace quellix
