#pragma once

#include <compare>

#include "core/util/date_time.h"

namespace quellix {

// The key of one page of the seven-day activity list. Pages count from 1.
struct RecentActivityParams {
  int page = 1;
  int pageSize = 50;

  auto operator<=>(const RecentActivityParams&) const = default;
  bool operator==(const RecentActivityParams&) const = default;
};

// The dates the activity list covers, both inclusive: from six times 24 hours before today's
// midnight to the end of today. Fixed when the list's providers are built.
struct ActivityWindow {
  DateTime start;
  DateTime end;

  bool operator==(const ActivityWindow&) const = default;
};

}  // namespace quellix
