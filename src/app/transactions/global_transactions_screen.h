#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/state/state.h"
#include "core/screens/transactions/global_transactions_state.h"

class QLabel;
class QStackedWidget;

namespace quellix::app {

class QuellDialogOverlay;
class QuellPagination;
class QuellSearchField;
class TabSelectionController;
class TappableListView;
class TransactionListPage;
class TransactionGroupModel;

// Every invoice, expense and voucher of the organisation in one list, newest first, twenty a
// page, one tab per kind and a search shared by the tabs; the page's rows come in day sections
// that open and close, and a row opens its details. The page and its count follow the books.
class GlobalTransactionsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit GlobalTransactionsScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~GlobalTransactionsScreen() override;

  const GlobalTransactionsState& state() const { return state_; }
  TabSelectionController* tabs() const { return tabs_; }
  QuellSearchField* searchField() const { return search_; }
  TransactionGroupModel* model() const { return model_; }
  TappableListView* list() const;
  QuellPagination* pagination() const;
  QWidget* shownView() const;
  QWidget* emptyView() const;
  QWidget* errorView() const;
  QLabel* emptyTitle() const;
  QLabel* noOrganizationLabel() const { return noOrganization_; }

  // A tap on that row of the list: a heading opens or closes its day, a transaction its details.
  QuellDialogOverlay* tapRow(int row);
  void choosePage(int page);

 private:
  void followOrganization();
  void watchPage();
  void showPage();
  DateTime now() const;
  GlobalTransactionQuery countQuery() const;

  ScreenContext context_;
  GlobalTransactionsState state_;
  std::optional<std::string> orgId_;
  Subscription orgWatch_;
  Subscription pageWatch_;
  Subscription countWatch_;
  std::vector<Subscription> formatWatches_;
  QStackedWidget* body_ = nullptr;
  QLabel* noOrganization_ = nullptr;
  TabSelectionController* tabs_ = nullptr;
  QuellSearchField* search_ = nullptr;
  TransactionListPage* page_ = nullptr;
  TransactionGroupModel* model_ = nullptr;
};

}  // namespace quellix::app
