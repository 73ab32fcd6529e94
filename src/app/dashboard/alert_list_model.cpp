#include "app/dashboard/alert_list_model.h"

namespace quellix::app {

void AlertListModel::setRows(std::vector<AlertListRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int AlertListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant AlertListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const AlertListRow& r = rows_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return r.title;
  if (role == Qt::AccessibleDescriptionRole) return r.subtitle;
  return {};
}

Qt::ItemFlags AlertListModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= rowCount()) return Qt::NoItemFlags;
  return row(index.row()).section ? Qt::NoItemFlags : Qt::ItemIsEnabled;
}

}  // namespace quellix::app
