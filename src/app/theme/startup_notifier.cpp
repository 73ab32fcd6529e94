/*
 * Mirrors the system's start-at-login setting as a loading, value or error state, turning a failed
 * switch or query into the error state instead of throwing it to the caller.
 */
#include "app/theme/startup_notifier.h"

#include "app/theme/display_preference_providers.h"

namespace quellix::app {

namespace {

AsyncValue<bool> askSystem(LaunchAtStartup& facility) {
  try {
    return facility.isEnabled();
  } catch (...) {
    return AsyncValue<bool>::error(std::current_exception());
  }
}

}  // namespace

AsyncValue<bool> StartupNotifier::build(Ref& ref) { return askSystem(*ref.watch(launchAtStartupProvider)); }

void StartupNotifier::setStartupEnabled(bool enabled) {
  setState(AsyncValue<bool>::loading());
  std::shared_ptr<LaunchAtStartup> facility;
  try {
    facility = ref().read(launchAtStartupProvider);
    if (enabled) {
      facility->enable();
    } else {
      facility->disable();
    }
  } catch (...) {
    setState(AsyncValue<bool>::error(std::current_exception()));
    return;
  }
  // Asked again rather than taken from `enabled`, since the system's answer may differ from the
  // request.
  setState(askSystem(*facility));
}

}  // namespace quellix::app
