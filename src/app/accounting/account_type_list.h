#pragma once

#include <QWidget>
#include <cstdint>
#include <set>
#include <vector>

#include "app/accounting/ledger_list_panels.h"
#include "app/theme/theme_data.h"
#include "core/model/enums.h"
#include "core/state/state.h"

class QStandardItemModel;
class QTreeView;

namespace quellix {
class AppLocalizations;
struct Ledger;
}  // namespace quellix

namespace quellix::app {

// The account groups of one type, each an expandable heading over its ledgers and their
// balances. It follows the live group and ledger lists by itself.
class AccountTypeList : public QWidget {
  Q_OBJECT

 public:
  AccountTypeList(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                  AccountType type, QWidget* parent = nullptr);

  AccountType type() const { return type_; }
  QTreeView* view() const { return view_; }
  QStandardItemModel* model() const { return model_; }
  QWidget* emptyState() const { return panels_.empty(); }
  QWidget* currentPanel() const { return panels_.current(); }

  // A ledger row's "Delete": a ledger with postings shows the refusal and stays; any other asks
  // first, then goes (its lone opening-balance entry reversed by the deletion).
  void requestDelete(const Ledger& ledger);

 private:
  void refresh();
  void showRowMenu(const QPoint& position);

  ProviderContainer& container_;
  ThemeData theme_;
  const AppLocalizations& l10n_;
  AccountType type_;
  std::vector<Subscription> subscriptions_;
  std::set<int64_t> collapsedGroups_;
  QTreeView* view_;
  QStandardItemModel* model_;
  LedgerListPanels panels_;
};

}  // namespace quellix::app
