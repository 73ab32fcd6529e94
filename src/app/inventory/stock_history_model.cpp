/*
 * Keeps the list rows as one flat vector that is replaced whole inside a model reset, so views
 * drop their old indexes; roles give out just a heading's text and the heading flag.
 */
#include "app/inventory/stock_history_model.h"

namespace quellix::app {

void StockHistoryModel::setItems(std::vector<Item> items) {
  beginResetModel();
  items_ = std::move(items);
  endResetModel();
}

int StockHistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant StockHistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Item& it = item(index.row());
  if (role == Qt::DisplayRole && it.heading) return it.day;
  if (role == kItemRole) return it.heading;
  return {};
}

}  // namespace quellix::app
