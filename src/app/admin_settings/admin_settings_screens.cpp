#include "app/admin_settings/admin_settings_screens.h"

#include "app/admin_settings/backup_restore_screen.h"
#include "app/admin_settings/data_management_settings_screen.h"
#include "app/admin_settings/financial_settings_screen.h"
#include "app/admin_settings/profile_settings_screen.h"
#include "app/admin_settings/reset_organization_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerAdminSettingsScreens(ScreenRegistry& registry) {
  registry.add<ProfileSettingsScreen>("ProfileSettingsScreen");
  registry.add<FinancialSettingsScreen>("FinancialSettingsScreen");
  registry.add<DataManagementSettingsScreen>("DataManagementSettingsScreen");
  registry.add<BackupRestoreScreen>("BackupRestoreScreen");
  registry.add<ResetOrganizationScreen>("ResetOrganizationScreen");
}

}  // namespace quellix::app
