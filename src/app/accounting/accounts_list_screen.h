#pragma once

#include <QWidget>
#include <vector>

#include "app/shell/screen_context.h"

class QStackedWidget;

namespace quellix::app {

class AccountTypeList;
class CustomButton;
class SegmentedTabBar;
class TabSelectionController;

// The chart of accounts by type ("/ledger/accounts"): a tab per account type, each with the
// type's groups and ledgers, and a button to add a ledger.
class AccountsListScreen : public QWidget {
  Q_OBJECT

 public:
  explicit AccountsListScreen(const ScreenContext& context, QWidget* parent = nullptr);

  TabSelectionController* tabs() const { return tabs_; }
  SegmentedTabBar* tabBar() const { return bar_; }
  // Empty while there is no organisation (the page then shows the loading state).
  const std::vector<AccountTypeList*>& lists() const { return lists_; }
  QStackedWidget* content() const { return content_; }
  CustomButton* addAccountButton() const { return add_; }

 private:
  TabSelectionController* tabs_;
  SegmentedTabBar* bar_;
  QStackedWidget* content_;
  std::vector<AccountTypeList*> lists_;
  CustomButton* add_;
};

}  // namespace quellix::app
