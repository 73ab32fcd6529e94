#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/calendar/nepali_date_time.h"

namespace quellix {

// Formats BS date-times with the common date-pattern letters and English names:
// y (yy: two digits), M/L (MM padded, MMM three-letter month, MMMM full name), Q (QQQ: "Q1"), d, E/c (up to
// three: "Sun", four: "Sunday"), a, h, H, k, K, m, s, S; text in single quotes is copied, ''
// is a quote. Any other ASCII letter makes the pattern unreadable: the constructor throws
// quellix::Error.
class NepaliDateFormat {
 public:
  explicit NepaliDateFormat(std::string_view pattern);

  std::string format(const NepaliDateTime& date) const;
  const std::string& pattern() const { return pattern_; }

 private:
  struct Field {
    char letter = 0;  // 0 for literal text
    int count = 0;
    std::string text;
  };

  std::string pattern_;
  std::vector<Field> fields_;
};

}  // namespace quellix
