/*
 * Restores the theme mode from its stored name and saves it by name on each change, so reordering
 * the enum leaves saved choices intact.
 */
#include "app/theme/theme_mode_notifier.h"

#include "core/platform/platform_providers.h"

namespace quellix::app {

ThemeMode ThemeModeNotifier::build(Ref& ref) {
  const auto stored = ref.read(sharedPreferencesProvider)->getString(kThemeModeKey);
  if (!stored) return ThemeMode::light;
  return themeModeFromName(*stored).value_or(ThemeMode::light);
}

void ThemeModeNotifier::setThemeMode(ThemeMode mode) {
  setState(mode);
  ref().read(sharedPreferencesProvider)->setString(kThemeModeKey, themeModeName(mode));
}

}  // namespace quellix::app
