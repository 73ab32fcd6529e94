#include "app/transactions/expense_list_model.h"

namespace quellix::app {

QVariant ExpenseListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  return row(index.row()).title;
}

}  // namespace quellix::app
