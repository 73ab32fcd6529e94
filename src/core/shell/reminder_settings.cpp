/*
 * Moves the reminder choices between a plain struct and the preferences. Saving checks the ranges,
 * while loading returns stored numbers as they stand.
 */
#include "core/shell/reminder_settings.h"

#include "core/shell/notification_controller.h"
#include "core/util/error.h"

namespace quellix {

ReminderSettings ReminderSettings::load(const Preferences& preferences) {
  // The member initialisers supply the defaults, so each default is written in one place, the
  // struct itself.
  ReminderSettings settings;
  settings.enabled = preferences.getBool(NotificationController::kEnabledKey).value_or(settings.enabled);
  settings.hour = preferences.getInt(NotificationController::kHourKey).value_or(settings.hour);
  settings.minute = preferences.getInt(NotificationController::kMinuteKey).value_or(settings.minute);
  return settings;
}

void ReminderSettings::save(Preferences& preferences) const {
  // Both checks precede the first write, so a bad minute cannot leave a new hour stored.
  if (hour < 0 || hour > 23) throw Error("The reminder hour must be between 0 and 23.");
  if (minute < 0 || minute > 59) throw Error("The reminder minute must be between 0 and 59.");
  // The time first, then the switch: the order the settings page has always written them in.
  preferences.setInt(NotificationController::kHourKey, hour);
  preferences.setInt(NotificationController::kMinuteKey, minute);
  preferences.setBool(NotificationController::kEnabledKey, enabled);
}

}  // namespace quellix
