#include "app/vouchers/voucher_list_model.h"

namespace quellix::app {

QVariant VoucherListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& r = row(index.row());
  if (role == Qt::DisplayRole) return r.number;
  if (role == Qt::ToolTipRole) return r.subtitle;
  return {};
}

}  // namespace quellix::app
