#pragma once

#include <string>
#include <string_view>

#include "core/model/enums.h"
#include "core/util/date_time.h"

namespace quellix {

// Dates in the organisation's calendar: Gregorian (AD) or Bikram Sambat (BS), English names.
// Built anew whenever the organisation's date type changes; AD while there is no organisation.
class OrgDateFormatters {
 public:
  explicit OrgDateFormatters(DateType dateType = DateType::AD) : dateType_(dateType) {}

  DateType dateType() const { return dateType_; }

  // `format` is a date pattern ("dd MMM yyyy", "EEE", "MMM") or a skeleton name ("yMMMd", "jm").
  // In BS, full weekday names are shortened ("EEEE" reads as "EEE"), and a date outside the BS
  // table is shown in AD rather than not at all. Throws quellix::Error for an unreadable pattern.
  std::string formatDate(const DateTime& date, std::string_view format = "dd MMM yyyy") const;

 private:
  DateType dateType_;
};

}  // namespace quellix
