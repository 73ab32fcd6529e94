#include "core/calendar/nepali_date_time.h"

#include <algorithm>

#include "core/calendar/bs_calendar.h"

namespace quellix {

int NepaliDateTime::weekday() const {
  return static_cast<int>(civil::floorMod(epochDayFromBs(year, month, day) + 3, 7)) + 1;  // 1970-01-01 was a Thursday
}

DateTime NepaliDateTime::toDateTime() const {
  return dateTimeFromBs(year, month, day, hour, minute, second, millisecond, microsecond);
}

NepaliDateTime NepaliDateTime::startOfMonth() const {
  NepaliDateTime result = *this;
  result.day = 1;
  return result;
}

NepaliDateTime NepaliDateTime::addMonths(int months) const {
  const BsYearMonth target = BsYearMonth{year, month}.addMonths(months);
  NepaliDateTime result = *this;
  result.year = target.year;
  result.month = target.month;
  result.day = std::min(day, bsDaysInMonth(target.year, target.month));
  return result;
}

}  // namespace quellix
