#include "app/dashboard/activity_list_model.h"

namespace quellix::app {

void ActivityListModel::setRows(std::vector<ActivityListRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int ActivityListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ActivityListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ActivityListRow& r = rows_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return r.title;
  if (role == Qt::ToolTipRole && !r.heading) return r.title;
  return {};
}

}  // namespace quellix::app
