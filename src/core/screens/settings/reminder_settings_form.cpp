/*
 * Copies the reminder time and the on/off switch between the stored preferences and the two
 * providers the page edits. Loading overwrites whatever the providers held. Saving goes the other
 * way and tells the notification side last, because that side reads the preferences and not the
 * providers.
 */
#include "core/screens/settings/reminder_settings_form.h"

#include "core/platform/platform_providers.h"
#include "core/screens/settings/reminder_settings_providers.h"
#include "core/shell/notification_providers.h"
#include "core/shell/reminder_settings.h"
#include "core/state/provider_container.h"

namespace quellix {

void ReminderSettingsForm::load(ProviderContainer& container) {
  const ReminderSettings stored = ReminderSettings::load(*container.read(sharedPreferencesProvider));
  container.notifier(reminderTimeProvider)
      .setState(ReminderTime{static_cast<int>(stored.hour), static_cast<int>(stored.minute)});
  container.notifier(areNotificationsEnabledProvider).setState(stored.enabled);
}

void ReminderSettingsForm::save(ProviderContainer& container) {
  ReminderSettings settings;
  const ReminderTime time = container.read(reminderTimeProvider);
  settings.hour = time.hour;
  settings.minute = time.minute;
  settings.enabled = container.read(areNotificationsEnabledProvider);
  settings.save(*container.read(sharedPreferencesProvider));
  // Reached only once the choices are stored, since a throw from the save skips both this and the
  // refresh below.
  if (settings.enabled) container.read(notificationServiceProvider)->init();
  // The periodic check reads the preferences itself; telling it keeps the two in step should it
  // ever cache them.
  container.read(notificationControllerProvider)->refreshNotifications();
}

}  // namespace quellix
