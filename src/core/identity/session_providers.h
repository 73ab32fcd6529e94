#pragma once

#include <memory>

#include "core/identity/session_service.h"
#include "core/platform/platform_providers.h"
#include "core/state/provider.h"
#include "core/state/runtime_providers.h"

namespace quellix {

inline const auto sessionServiceProvider =
    Provider<std::shared_ptr<SessionService>>("sessionServiceProvider", [](Ref& ref) {
      return std::make_shared<SessionService>(ref.watch(sharedPreferencesProvider), ref.watch(clockProvider));
    });

}  // namespace quellix
