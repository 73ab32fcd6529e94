#pragma once

namespace quellix {

class ProviderContainer;

// Moves the reminder choices between the preferences and the page's two providers.
class ReminderSettingsForm {
 public:
  // Sets the providers from the stored choices (9:00 and on when nothing is stored).
  static void load(ProviderContainer& container);
  // Stores the providers' values (hour, minute, then the switch) and lets the reminder service
  // know. Throws quellix::Error when a value cannot be kept; nothing is stored then.
  static void save(ProviderContainer& container);
};

}  // namespace quellix
