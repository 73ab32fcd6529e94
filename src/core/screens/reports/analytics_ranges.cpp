/*
 * Turns picked days into the instants that queries cover and into button labels. Days are read in
 * local time before their calendar fields are used, so a UTC instant counts towards the local day
 * it falls on.
 */
#include "core/screens/reports/analytics_ranges.h"

namespace quellix {

namespace {

std::string gregorianShortDate(const DateTime& date) {
  const DateTime local = date.toLocal();
  return std::to_string(local.month()) + "/" + std::to_string(local.day()) + "/" + std::to_string(local.year());
}

}  // namespace

DateTime endOfChosenDay(const DateTime& day) {
  const DateTime local = day.toLocal();
  return DateTime::local(local.year(), local.month(), local.day(), 23, 59, 59, 999);
}

SalesPeriod salesPeriodOf(const std::optional<PickedDayRange>& chosen, const DateTime& now) {
  // Only the end is moved to the day's last millisecond; the start is used as picked.
  if (chosen) return SalesPeriod{chosen->start, endOfChosenDay(chosen->end)};
  const DateTime today = now.toLocal().startOfDay();
  // At 14:00 on 15 March 2025 this runs from 13 February 00:00 to 15 March 23:59:59.999.
  return SalesPeriod{today.addDays(-30), endOfChosenDay(today)};
}

DateTime firstPickableDay() { return DateTime::local(2020, 1, 1); }

DateTime lastPickableDay(const DateTime& now) { return now.addDays(365); }

std::string reportPeriodLabel(const OrgDateFormatters& dates, const DateTime& start, const DateTime& end) {
  return dates.formatDate(start, "MMM d") + " - " + dates.formatDate(end, "MMM d");
}

std::string analyticsRangeLabel(const OrgDateFormatters& dates, const std::optional<PickedDayRange>& chosen) {
  if (!chosen) return "Current Period";
  return dates.formatDate(chosen->start) + " - " + dates.formatDate(chosen->end);
}

std::string insightsRangeLabel(const DateTime& start, const DateTime& end) {
  return gregorianShortDate(start) + " - " + gregorianShortDate(end);
}

}  // namespace quellix
