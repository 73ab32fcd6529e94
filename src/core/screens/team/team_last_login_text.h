#pragma once

#include <string>

#include "core/util/date_time.h"

namespace quellix {

// How long ago a team member last signed in, cut to whole units: "59m ago", "1h ago", "6d ago",
// and from a week on the local date as "d/m/yyyy" without leading zeros.
std::string formatTeamLastLogin(const DateTime& now, const DateTime& lastLogin);

}  // namespace quellix
