#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quellix {

// What the active profile may reach from the settings hub.
struct SettingsHubPermissions {
  bool profileSettings = false;  // owner and admins
  bool manageTeam = false;       // the owner only
  bool dataSecurity = false;     // owner and admins

  bool operator==(const SettingsHubPermissions&) const = default;
};

enum class SettingsHubGroup { accountAndOrganization, generalPreferences, businessAndAccounting, securityAndData, supportAbout };

enum class SettingsHubRow {
  profileAndBusiness,
  team,
  appSettings,
  reminders,
  financialSettings,
  inventorySettings,
  appSecurity,
  dataManagement,
  termsOfService,
  privacyPolicy,
  aboutDeveloper,
  appVersion,
};

struct SettingsHubSection {
  SettingsHubGroup group;
  std::vector<SettingsHubRow> rows;

  bool operator==(const SettingsHubSection&) const = default;
};

// The hub's groups, top to bottom, with the rows the permissions allow; a group without a row
// the profile may use is left out.
std::vector<SettingsHubSection> settingsHubSections(const SettingsHubPermissions& permissions);

// The settings page a row opens; none for the rows that open a dialog or do nothing.
std::optional<std::string> settingsHubRoute(SettingsHubRow row);

// "v1.4.0 (12)"; empty while the version is not known, so the row keeps its loading text.
std::string appVersionLabel(const std::string& version, const std::string& buildNumber);

}  // namespace quellix
