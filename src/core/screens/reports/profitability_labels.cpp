/*
 * Words the profitability chart for the chosen period. The card texts are static and need only the
 * period, while the bucket texts also use the formatter and the current year fixed at
 * construction. The formatter is held by reference, so it must outlive the labels.
 */
#include "core/screens/reports/profitability_labels.h"

namespace quellix {

namespace {

// January to June is H1, July to December H2, by the local month of the bucket's start.
std::string halfOfYear(const DateTime& bucketStart) { return bucketStart.toLocal().month() >= 7 ? "H2" : "H1"; }

}  // namespace

std::string ProfitabilityLabels::title(AnalyticsTimePeriod period) {
  switch (period) {
    case AnalyticsTimePeriod::weekly:
      return "Profitability (Last 7 Days)";
    case AnalyticsTimePeriod::monthly:
      return "Profitability (Last 6 Months)";
    case AnalyticsTimePeriod::yearly:
      return "Profitability (Last 6 Years)";
    case AnalyticsTimePeriod::halfYearly:
      return "Profitability (Last 2 Half-Years)";
  }
  return {};
}

std::string ProfitabilityLabels::periodLabel(AnalyticsTimePeriod period) {
  switch (period) {
    case AnalyticsTimePeriod::weekly:
      return "Weekly";
    case AnalyticsTimePeriod::monthly:
      return "Monthly";
    case AnalyticsTimePeriod::yearly:
      return "Yearly";
    case AnalyticsTimePeriod::halfYearly:
      return "Half-Yearly";
  }
  return {};
}

std::string ProfitabilityLabels::axisLabel(const DateTime& bucketStart) const {
  switch (period_) {
    case AnalyticsTimePeriod::weekly:
      return dates_.formatDate(bucketStart, "EEE");
    case AnalyticsTimePeriod::monthly:
      return dates_.formatDate(bucketStart, "MMM");
    case AnalyticsTimePeriod::yearly:
      return dates_.formatDate(bucketStart, "yyyy");
    case AnalyticsTimePeriod::halfYearly: {
      const int year = bucketStart.toLocal().year();
      // A half in the current year needs no year. With 2025 as the current year, July 2025 reads
      // "H2" and July 2024 "H2 '24".
      if (year == currentYear_) return halfOfYear(bucketStart);
      // The second modulo keeps the result within 0 to 99 even for a negative year, as C++
      // remainders take the dividend's sign. 2005 gives 5, which the next line pads to "05".
      const int twoDigits = ((year % 100) + 100) % 100;
      return halfOfYear(bucketStart) + " '" + (twoDigits < 10 ? "0" : "") + std::to_string(twoDigits);
    }
  }
  return {};
}

std::string ProfitabilityLabels::tooltipHeading(const DateTime& bucketStart) const {
  switch (period_) {
    case AnalyticsTimePeriod::weekly:
      return dates_.formatDate(bucketStart, "EEE, MMM d");
    case AnalyticsTimePeriod::monthly:
      return dates_.formatDate(bucketStart, "MMM yyyy");
    case AnalyticsTimePeriod::yearly:
      return dates_.formatDate(bucketStart, "yyyy");
    case AnalyticsTimePeriod::halfYearly:
      // Unlike the axis label, the heading carries the full year even for the current one.
      return halfOfYear(bucketStart) + " " + std::to_string(bucketStart.toLocal().year());
  }
  return {};
}

}  // namespace quellix
