#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/navigation/location.h"

namespace quellix {

class AppLocalizations;

// One possible entry of the main window's sidebar.
struct SidebarEntry {
  enum class Visibility { always, accountsAccess, notTeamMemberSession, reportsAccess, analyticsAccess };
  std::string route;
  std::string icon;  // the name of its line icon ("layout-dashboard", "shopping-cart", ...)
  std::string_view (AppLocalizations::*label)() const;
  Visibility visibility = Visibility::always;
};

// What decides which entries a profile sees.
struct SidebarAccess {
  bool canAccessAccounts = true;
  bool canAccessReports = true;
  bool canAccessAnalytics = true;
  bool isTeamMemberSession = false;
};

// Every entry, in the sidebar's order.
const std::vector<SidebarEntry>& allSidebarEntries();
// The entries `access` lets the profile see, in order.
std::vector<const SidebarEntry*> visibleSidebarEntries(const SidebarAccess& access);
// The index among `visible` of the first entry whose route begins `path`; 0 when none does.
int selectedSidebarIndex(const std::vector<const SidebarEntry*>& visible, const std::string& path);

// The top bar's title for a location.
std::string pageTitle(const Location& location, const AppLocalizations& l10n);

// The top bar's back button.
struct BackAction {
  enum class Kind { none, backToLedger, pop, goToParent };
  Kind kind = Kind::none;
  std::string target;  // where backToLedger and goToParent go
  bool operator==(const BackAction&) const = default;
};

// Which back button a location gets; `canPop` tells whether a pushed page lies beneath it.
BackAction backActionFor(const Location& location, bool canPop);

}  // namespace quellix
