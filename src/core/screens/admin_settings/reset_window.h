#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/util/date_time.h"

namespace quellix {

// The organisation reset is open for the first 90 whole days after the organisation was created
// (elapsed time in 24-hour days, not calendar days), then closed for good.
struct ResetWindow {
  static constexpr int64_t kDays = 90;

  // 90 minus the whole days elapsed since `createdAt`; -1 without a creation time.
  static int64_t daysRemaining(const std::optional<DateTime>& createdAt, const DateTime& now);
  static bool isOpen(const std::optional<DateTime>& createdAt, const DateTime& now) {
    return daysRemaining(createdAt, now) > 0;
  }
};

// The typed confirmation: the text with surrounding blanks removed equals the organisation's
// name exactly (letter case counts; the stored name is not trimmed).
bool resetConfirmationMatches(const std::string& typed, const std::string& organizationName);

}  // namespace quellix
