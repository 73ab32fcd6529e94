#pragma once

#include <QStyledItemDelegate>

#include "app/theme/theme_data.h"
#include "app/transactions/expense_list_model.h"

namespace quellix::app {

// Draws an expense row: the avatar, the payee over the number, date and notes, and at the right
// the amount (at most 140 px) and the "more" button of the row's menu.
class ExpenseRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 76;

  ExpenseRowDelegate(const ThemeData& theme, const ExpenseListModel& model, QObject* parent = nullptr);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Where the "more" button sits in a row of this size (row coordinates).
  static QRect moreButtonRect(const QSize& row);

 private:
  ThemeData theme_;
  const ExpenseListModel& model_;
};

}  // namespace quellix::app
