#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/state/state.h"
#include "core/screens/transactions/expense_list_state.h"

class QLabel;
class QPushButton;

namespace quellix::app {

class ExpenseListModel;
class QuellPagination;
class QuellSearchField;
class TransactionListPage;

// The organisation's expenses that are not voided, newest first, twenty a page, with a search by
// number, payee or notes, a button to record one, and a void per row. The page and its count
// follow the organisation's expenses.
class ExpenseListScreen : public QWidget {
  Q_OBJECT

 public:
  explicit ExpenseListScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~ExpenseListScreen() override;

  const ExpenseListState& state() const { return state_; }
  QuellSearchField* searchField() const { return search_; }
  ExpenseListModel* model() const { return model_; }
  QuellPagination* pagination() const;
  QPushButton* addButton() const { return add_; }
  QWidget* shownView() const;
  QWidget* emptyView() const;
  QLabel* emptyTitle() const;

  void choosePage(int page);
  // The row menu's only entry: asks, then voids the expense of that row.
  void requestVoid(int row);

 private:
  ExpenseParams countParams() const;
  void watchPage();
  void showPage();
  void onRowTapped(int row, QPoint where, QRect rowRect);
  void voidExpense(int64_t expenseId);

  ScreenContext context_;
  ExpenseListState state_;
  Subscription pageWatch_;
  Subscription countWatch_;
  std::vector<Subscription> formatWatches_;
  QuellSearchField* search_ = nullptr;
  TransactionListPage* page_ = nullptr;
  ExpenseListModel* model_ = nullptr;
  QPushButton* add_ = nullptr;
};

}  // namespace quellix::app
