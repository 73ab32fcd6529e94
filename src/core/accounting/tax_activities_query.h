#pragma once

#include <compare>
#include <optional>
#include <string>

#include "core/util/date_time.h"

namespace quellix {

// The key of one tax report: the organisation and an optional range of days.
struct TaxActivitiesQuery {
  std::string orgId;
  std::optional<DateTime> startDate;  // documents from this instant on (with one second's grace)
  std::optional<DateTime> endDate;    // documents up to the end of this local day

  auto operator<=>(const TaxActivitiesQuery&) const = default;
  bool operator==(const TaxActivitiesQuery&) const = default;
};

}  // namespace quellix
