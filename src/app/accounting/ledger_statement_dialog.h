#pragma once

#include <QFrame>
#include <cstdint>

#include "app/shell/screen_context.h"
#include "core/accounting/account_history_query.h"
#include "core/model/ledger.h"
#include "core/state/state.h"

class QLabel;
class QPushButton;
class QToolButton;
class QStackedLayout;

namespace quellix::app {

class LedgerStatementModel;
class QuellDialogOverlay;
class QuellPagination;
class TappableListView;

// One ledger's statement: its current and opening balance as they were when it opened, and page
// by page the journal entries that post to it, newest first, each with the side and amount of
// its posting, the kind its number tells and the balance after it. It reads each page once and
// writes nothing.
class AccountHistoryDialog : public QFrame {
  Q_OBJECT

 public:
  AccountHistoryDialog(const ScreenContext& context, Ledger ledger, QWidget* parent = nullptr);
  ~AccountHistoryDialog() override;

  static QuellDialogOverlay* open(QWidget* context, const ScreenContext& screen, const Ledger& ledger);

  int currentPage() const { return currentPage_; }
  void setPage(int page);
  AccountHistoryQuery query() const;

  QLabel* nameLabel() const { return name_; }
  QLabel* bankLine() const { return bankLine_; }
  QLabel* currentBalanceLabel() const { return current_; }
  QLabel* openingBalanceLabel() const { return opening_; }
  QWidget* loadingView() const { return loading_; }
  QLabel* errorLabel() const { return error_; }
  QWidget* emptyView() const { return empty_; }
  TappableListView* list() const { return list_; }
  QuellPagination* pagination() const { return pagination_; }
  QToolButton* closeButton() const { return close_; }
  QWidget* shownView() const;

 private:
  void watchPage();
  void showPage();

  ScreenContext context_;
  Ledger ledger_;
  int currentPage_ = 1;
  Subscription pageWatch_;
  Subscription countWatch_;
  QLabel* name_ = nullptr;
  QLabel* bankLine_ = nullptr;
  QLabel* current_ = nullptr;
  QLabel* opening_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  QWidget* loading_ = nullptr;
  QLabel* error_ = nullptr;
  QWidget* empty_ = nullptr;
  QWidget* listPage_ = nullptr;
  TappableListView* list_ = nullptr;
  LedgerStatementModel* model_ = nullptr;
  QuellPagination* pagination_ = nullptr;
  QToolButton* close_ = nullptr;
};

}  // namespace quellix::app
