#pragma once

#include <memory>

#include "app/theme/launch_at_startup.h"
#include "app/theme/locale_notifier.h"
#include "app/theme/startup_notifier.h"
#include "app/theme/theme_mode_notifier.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/util/error.h"

namespace quellix::app {

inline const auto themeModeProvider = NotifierProvider<ThemeModeNotifier>("themeModeProvider");
inline const auto localeProvider = NotifierProvider<LocaleNotifier>("localeProvider");
inline const auto startupProvider = NotifierProvider<StartupNotifier>("startupProvider");

// The system's start-at-login facility, registered with the program's name and path by
// start-up and supplied when the provider container is created.
inline const auto launchAtStartupProvider = Provider<std::shared_ptr<LaunchAtStartup>>(
    "launchAtStartupProvider", [](Ref&) -> std::shared_ptr<LaunchAtStartup> {
      throw Error("launchAtStartupProvider must be supplied when the provider container is created.");
    });

}  // namespace quellix::app
