#pragma once

#include "app/theme/theme_mode.h"
#include "core/state/notifier.h"

namespace quellix::app {

inline constexpr const char* kThemeModeKey = "app_theme_mode";

// The chosen look, kept in the preferences. Starts light when nothing (or an unknown name) is
// stored.
class ThemeModeNotifier : public Notifier<ThemeMode> {
 public:
  // Shows the mode at once, then stores it, so a slow store never delays the window; a store
  // failure reaches the caller with the new mode already shown.
  void setThemeMode(ThemeMode mode);

 protected:
  ThemeMode build(Ref& ref) override;
};

}  // namespace quellix::app
