#include "app/transactions/transaction_group_model.h"

namespace quellix::app {

void TransactionGroupModel::setRows(std::vector<Row> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int TransactionGroupModel::headingRow(const DateTime& day) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].isHeading && rows_[i].day == day) return static_cast<int>(i);
  }
  return -1;
}

int TransactionGroupModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TransactionGroupModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  const Row& r = row(index.row());
  return r.isHeading ? r.heading : r.party;
}

}  // namespace quellix::app
