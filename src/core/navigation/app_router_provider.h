#pragma once

#include <memory>

#include "core/identity/loopback_providers.h"
#include "core/navigation/app_router.h"
#include "core/navigation/router_notifier.h"
#include "core/state/provider.h"
#include "core/state/runtime_providers.h"

namespace quellix {

// The one router of the application. It watches nothing, so it is built once and lives as long
// as the container; its notifier listens to the sign-in, lock and team-member state for that long.
inline const auto appRouterProvider = Provider<std::shared_ptr<AppRouter>>("appRouterProvider", [](Ref& ref) {
  std::shared_ptr<RouterNotifier> notifier = RouterNotifier::create(ref);
  std::shared_ptr<Scheduler> scheduler = ref.read(schedulerProvider);
  return std::make_shared<AppRouter>(std::move(notifier), scheduler);
});

// The root navigator that background flows (a returning recovery link) navigate through is the
// router itself; start-up passes this among the container's overrides.
inline Override rootNavigatorFromAppRouter() {
  return rootNavigatorProvider.overrideWith(
      [](Ref& ref) -> std::shared_ptr<RootNavigator> { return ref.watch(appRouterProvider); });
}

}  // namespace quellix
