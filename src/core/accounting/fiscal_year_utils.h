#pragma once

#include <cstdint>

#include "core/model/organization.h"
#include "core/util/date_time.h"

namespace quellix {

// Fiscal-year arithmetic on the organisation's start month and day. The two numbers are a
// Gregorian month and day for every organisation, AD or BS: a BS business sets the Gregorian day
// its year starts on (16 July for the Nepalese year beginning on 1 Shrawan, near enough).
class FiscalYearUtils {
 public:
  // 00:00 local of the first day of the fiscal year that holds `date` (taken in its own zone).
  static DateTime getFiscalYearStart(const DateTime& date, const Organization& organization);
  // 23:59:59.999 local of the last day of that fiscal year.
  static DateTime getFiscalYearEnd(const DateTime& date, const Organization& organization);

  static DateTime getFiscalYearStart(const DateTime& date, int64_t startMonth, int64_t startDay);
  static DateTime getFiscalYearEnd(const DateTime& date, int64_t startMonth, int64_t startDay);

  // Refuses a start that no year has (31 April, 30 February, month 13 ...) with a sentence for the
  // settings screen. 29 February is allowed: in common years the year starts on 1 March.
  static void checkFiscalYearStart(int64_t month, int64_t day);

  // The day the fiscal year starts on in `year`: a stored day the month does not have in that year
  // rolls into the next month (30 February is 2 March in a common year, 1 March in a leap year).
  static DateTime startInYear(int year, int64_t startMonth, int64_t startDay);
};

}  // namespace quellix
