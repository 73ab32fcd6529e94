#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/util/date_time.h"

namespace quellix {

// Gregorian dates with the common date-pattern letters and English (en_US) names. A date-time is
// shown at its local wall-clock time. Immutable; copies share one formatter.
class AdDateFormat {
 public:
  // Throws quellix::Error when the pattern holds a letter that is no date field or an unclosed quote.
  explicit AdDateFormat(std::string_view pattern);
  // A skeleton names the fields only ("yMMMd", "jm"); the en_US pattern for it is used
  // ("MMM d, y", "h:mm a").
  static AdDateFormat fromSkeleton(std::string_view skeleton);
  static std::string patternForSkeleton(std::string_view skeleton);
  // The skeleton names that formatDate callers may pass in place of a pattern.
  static bool isSkeletonName(std::string_view text);

  std::string format(const DateTime& dateTime) const;
  const std::string& pattern() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace quellix
