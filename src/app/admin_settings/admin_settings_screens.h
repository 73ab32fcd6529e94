#pragma once

namespace quellix::app {

class ScreenRegistry;

// The profile, financial and data-management settings, backup and restore, and the organisation
// reset.
void registerAdminSettingsScreens(ScreenRegistry& registry);

}  // namespace quellix::app
