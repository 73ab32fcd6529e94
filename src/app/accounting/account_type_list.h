#pragma once

#include <QWidget>
#include <cstdint>
#include <set>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/model/enums.h"
#include "core/state/state.h"

class QStackedLayout;
class QStandardItemModel;
class QTreeView;

namespace quellix {
class AppLocalizations;
struct Ledger;
}  // namespace quellix

namespace quellix::app {

class QuellErrorState;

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
  QWidget* emptyState() const { return empty_; }
  QWidget* currentPanel() const;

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
  QStackedLayout* panels_;
  QWidget* loading_;
  QuellErrorState* error_;
  QWidget* empty_;
  QTreeView* view_;
  QStandardItemModel* model_;
};

}  // namespace quellix::app
