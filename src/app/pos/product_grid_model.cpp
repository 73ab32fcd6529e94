#include "app/pos/product_grid_model.h"

#include <utility>

namespace quellix::app {

void ProductGridModel::setProducts(std::vector<Product> products) {
  beginResetModel();
  products_ = std::move(products);
  endResetModel();
}

void ProductGridModel::setAvailability(ProductAvailability availability) {
  if (availability == availability_) return;
  availability_ = std::move(availability);
  if (!products_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

int ProductGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(products_.size());
}

QVariant ProductGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Product& p = product(index.row());
  if (role == Qt::DisplayRole) return QString::fromStdString(p.name);
  if (role == Qt::ToolTipRole) return QString::fromStdString(p.sku);
  return {};
}

}  // namespace quellix::app
