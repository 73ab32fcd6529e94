#include "app/vouchers/voucher_list_model.h"

namespace quellix::app {

void VoucherListModel::setRows(std::vector<Row> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int VoucherListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant VoucherListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& r = row(index.row());
  if (role == Qt::DisplayRole) return r.number;
  if (role == Qt::ToolTipRole) return r.subtitle;
  return {};
}

}  // namespace quellix::app
