#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quellix {

class AppLocalizations;

// One tile of the dashboard's quick actions: its catalogue label, its icon (a name of the
// program's line icons) and where it leads. `push` keeps the dashboard under the opened page.
struct QuickAction {
  std::string_view (AppLocalizations::*label)() const = nullptr;
  std::string_view icon;
  std::string_view location;
  bool push = false;
};

// The tiles in their order. "Add Account" only for the owner and admins: not in a member's
// session, and only with access to the accounts.
std::vector<QuickAction> quickActionsFor(bool isTeamMemberSession, bool canAccessAccounts);

// The tile grid: one column per whole 180 px of the card's inner width, at least 2 and at most
// one per tile.
inline constexpr int kQuickActionColumnWidth = 180;
int quickActionColumns(int innerWidth, int tileCount);

}  // namespace quellix
