#include "app/admin_settings/admin_settings_screens.h"

#include "app/admin_settings/backup_restore_screen.h"
#include "app/admin_settings/data_management_settings_screen.h"
#include "app/admin_settings/financial_settings_screen.h"
#include "app/admin_settings/profile_settings_screen.h"
#include "app/admin_settings/reset_organization_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerAdminSettingsScreens(ScreenRegistry& registry) {
  registry.add("ProfileSettingsScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new ProfileSettingsScreen(context, parent);
  });
  registry.add("FinancialSettingsScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new FinancialSettingsScreen(context, parent);
  });
  registry.add("DataManagementSettingsScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new DataManagementSettingsScreen(context, parent);
  });
  registry.add("BackupRestoreScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new BackupRestoreScreen(context, parent);
  });
  registry.add("ResetOrganizationScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new ResetOrganizationScreen(context, parent);
  });
}

}  // namespace quellix::app
