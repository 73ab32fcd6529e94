#pragma once

#include <cstdint>

#include "core/platform/preferences.h"

namespace quellix {

// The user's reminder choices as the preferences keep them ("notifications_enabled",
// "reminder_hour", "reminder_minute"); an absent key reads as its default.
struct ReminderSettings {
  bool enabled = true;
  int64_t hour = 9;
  int64_t minute = 0;

  static ReminderSettings load(const Preferences& preferences);
  // Throws quellix::Error, storing nothing, when the hour is not 0–23 or the minute not 0–59.
  void save(Preferences& preferences) const;

  bool operator==(const ReminderSettings&) const = default;
};

}  // namespace quellix
