#pragma once

#include <QString>

#include "app/kit/row_list_model.h"
#include "core/model/expense.h"

namespace quellix::app {

struct ExpenseListRow {
  Expense expense;
  QString title;
  QString subtitle;
  QString notes;  // empty: no notes line
  QString amount;
};

// One page of expenses with the texts their rows show, already formatted.
class ExpenseListModel : public RowListModel<ExpenseListRow> {
  Q_OBJECT

 public:
  using RowListModel::RowListModel;

  QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace quellix::app
