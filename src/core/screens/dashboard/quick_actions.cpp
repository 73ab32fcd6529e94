/*
 * Builds the list of quick action tiles and works out how many columns they take. Labels are held
 * as pointers to catalogue methods, so the text is fetched only when a tile is given a catalogue.
 */
#include "core/screens/dashboard/quick_actions.h"

#include <algorithm>

#include "core/l10n/app_localizations.h"

namespace quellix {

std::vector<QuickAction> quickActionsFor(bool isTeamMemberSession, bool canAccessAccounts) {
  std::vector<QuickAction> actions = {
      {&AppLocalizations::purchase, "shopping-cart", "/inventory/entry?type=purchase"},
      {&AppLocalizations::recordExpense, "receipt", "/expenses/add?source=quick_action"},
      {&AppLocalizations::posSale, "monitor-smartphone", "/pos"},
      {&AppLocalizations::addCustomer, "users", "/customers"},
      {&AppLocalizations::globalTransactions, "arrow-left-right", "/global-transactions?source=quick_action"},
  };
  // Both conditions must hold; the extra tile goes last and is the only one with `push` set.
  if (!isTeamMemberSession && canAccessAccounts) {
    actions.push_back({&AppLocalizations::addAccount, "book-open", "/ledger/add", true});
  }
  return actions;
}

int quickActionColumns(int innerWidth, int tileCount) {
  // Five tiles at width 800 get 4 columns; at 1300 the 7 that fit are cut to 5. A negative width
  // counts as 0 and ends at 2.
  const int byWidth = std::max(innerWidth, 0) / kQuickActionColumnWidth;
  // With fewer than two tiles the upper bound is below the lower one; the lower bound wins.
  return std::max(2, std::min(byWidth, tileCount));
}

}  // namespace quellix
