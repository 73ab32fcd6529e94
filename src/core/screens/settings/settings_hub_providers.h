#pragma once

#include "core/identity/permission_providers.h"
#include "core/screens/settings/settings_hub.h"
#include "core/state/provider.h"

namespace quellix {

// The three permissions the hub's groups depend on, watched together so that a change of the
// active profile rebuilds the hub once.
inline const auto settingsHubPermissionsProvider =
    Provider<SettingsHubPermissions>("settingsHubPermissionsProvider", [](Ref& ref) {
      return SettingsHubPermissions{ref.watch(canAccessProfileSettingsProvider), ref.watch(canManageTeamProvider),
                                    ref.watch(canAccessDataSecurityProvider)};
    });

}  // namespace quellix
