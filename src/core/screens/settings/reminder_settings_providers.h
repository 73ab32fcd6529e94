#pragma once

#include "core/state/state_provider.h"

namespace quellix {

// A time of day on the 24-hour clock.
struct ReminderTime {
  int hour = 9;
  int minute = 0;

  bool operator==(const ReminderTime&) const = default;
};

// The reminder choices being edited on the reminder settings page. They outlive the page, but the
// page loads them from the preferences each time it opens, so edits it did not save are dropped.
inline const auto reminderTimeProvider =
    StateProvider<ReminderTime>("reminderTimeProvider", [](Ref&) { return ReminderTime{}; });
inline const auto areNotificationsEnabledProvider =
    StateProvider<bool>("areNotificationsEnabledProvider", [](Ref&) { return true; });

}  // namespace quellix
