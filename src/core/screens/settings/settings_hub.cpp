/*
 * Works out which groups and rows the settings hub shows for a set of permissions, which page a
 * row leads to and how the version row reads. The functions keep no state and depend on their
 * arguments alone, so a change of permissions means asking for the sections again.
 */
#include "core/screens/settings/settings_hub.h"

namespace quellix {

std::vector<SettingsHubSection> settingsHubSections(const SettingsHubPermissions& permissions) {
  std::vector<SettingsHubSection> sections;
  // The two account rows hang on separate permissions, so the group is filled row by row and
  // dropped when neither is granted.
  SettingsHubSection account{SettingsHubGroup::accountAndOrganization, {}};
  if (permissions.profileSettings) account.rows.push_back(SettingsHubRow::profileAndBusiness);
  if (permissions.manageTeam) account.rows.push_back(SettingsHubRow::team);
  if (!account.rows.empty()) sections.push_back(account);
  sections.push_back({SettingsHubGroup::generalPreferences, {SettingsHubRow::appSettings, SettingsHubRow::reminders}});
  // One permission governs both groups, so they appear or vanish together.
  if (permissions.dataSecurity) {
    sections.push_back(
        {SettingsHubGroup::businessAndAccounting, {SettingsHubRow::financialSettings, SettingsHubRow::inventorySettings}});
    sections.push_back({SettingsHubGroup::securityAndData, {SettingsHubRow::appSecurity, SettingsHubRow::dataManagement}});
  }
  sections.push_back({SettingsHubGroup::supportAbout,
                      {SettingsHubRow::termsOfService, SettingsHubRow::privacyPolicy, SettingsHubRow::aboutDeveloper,
                       SettingsHubRow::appVersion}});
  return sections;
}

std::optional<std::string> settingsHubRoute(SettingsHubRow row) {
  switch (row) {
    case SettingsHubRow::profileAndBusiness:
      return "/settings/profile";
    case SettingsHubRow::team:
      return "/settings/team";
    case SettingsHubRow::appSettings:
      return "/settings/general";
    case SettingsHubRow::reminders:
      return "/settings/reminders";
    case SettingsHubRow::financialSettings:
      return "/settings/financial";
    case SettingsHubRow::inventorySettings:
      return "/settings/inventory";
    case SettingsHubRow::appSecurity:
      return "/settings/security";
    case SettingsHubRow::dataManagement:
      return "/settings/data-management";
    // Naming these rows instead of using a default lets a compiler's switch warning point out a
    // newly added row.
    case SettingsHubRow::termsOfService:
    case SettingsHubRow::privacyPolicy:
    case SettingsHubRow::aboutDeveloper:
    case SettingsHubRow::appVersion:
      break;
  }
  return std::nullopt;
}

std::string appVersionLabel(const std::string& version, const std::string& buildNumber) {
  // A build number alone is not shown: an empty version with "12" gives "", while "1.4.0" with no
  // build number gives "v1.4.0".
  if (version.empty()) return {};
  std::string label = "v" + version;
  if (!buildNumber.empty()) label += " (" + buildNumber + ")";
  return label;
}

}  // namespace quellix
