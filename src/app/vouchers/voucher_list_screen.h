#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/state/state.h"
#include "core/screens/vouchers/voucher_list_state.h"

class QLabel;
class QPushButton;
class QStackedLayout;
class QStackedWidget;

namespace quellix::app {

class QuellPagination;
class QuellSearchField;
class TabSelectionController;
class TransactionListPage;
class VoucherListModel;

// The receipts, payments and contras of the organisation, one type per tab, twenty a page, with
// a search shared by the tabs, a button that opens the form for the tab's type, and a void per
// row. Each tab follows its own page and count, which follow the organisation's vouchers.
class VoucherListScreen : public QWidget {
  Q_OBJECT

 public:
  explicit VoucherListScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~VoucherListScreen() override;

  // One tab's page: the list or the state that stands in for it, and the page bar.
  struct TabPage {
    TransactionListPage* page = nullptr;
    QStackedLayout* stack = nullptr;
    QWidget* empty = nullptr;
    QLabel* emptyTitle = nullptr;
    VoucherListModel* model = nullptr;
    QuellPagination* pagination = nullptr;
    Subscription listWatch;
    Subscription countWatch;
  };

  const VoucherListState& state() const { return state_; }
  TabSelectionController* tabs() const { return tabs_; }
  QuellSearchField* searchField() const { return search_; }
  QPushButton* addButton() const { return add_; }
  const TabPage& tabPage(int tab) const { return pages_.at(static_cast<size_t>(tab)); }
  QLabel* noOrganizationLabel() const { return noOrganization_; }

  // The row menu's only entry: asks, then voids the voucher of that row of the tab.
  void requestVoid(int tab, int row);

 private:
  void buildTabPage(TabPage& page, int tab);
  void followOrganization();
  void watchTabs();
  void showTab(int tab);
  void onRowTapped(int tab, int row, QPoint where, QRect rowRect);
  void voidVoucher(int64_t voucherId);

  ScreenContext context_;
  VoucherListState state_;
  std::optional<std::string> orgId_;
  Subscription orgWatch_;
  std::vector<Subscription> formatWatches_;
  QStackedWidget* body_ = nullptr;
  QLabel* noOrganization_ = nullptr;
  TabSelectionController* tabs_ = nullptr;
  QuellSearchField* search_ = nullptr;
  QStackedWidget* tabStack_ = nullptr;
  QPushButton* add_ = nullptr;
  std::array<TabPage, 3> pages_;
};

}  // namespace quellix::app
