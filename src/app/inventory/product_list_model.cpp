/*
 * Serves products to a Qt view through a list of pointers, which refer either to the model's own
 * copies or to products kept by the caller.
 */
#include "app/inventory/product_list_model.h"

namespace quellix::app {

void ProductListModel::setProducts(std::vector<Product> products) {
  beginResetModel();
  owned_ = std::move(products);
  rows_.clear();
  rows_.reserve(owned_.size());
  // Filled after the move, because the pointers must refer to the elements of owned_.
  for (const Product& product : owned_) rows_.push_back(&product);
  endResetModel();
}

// The caller must keep these products alive and in place while they are shown.
void ProductListModel::showProducts(std::vector<const Product*> rows) {
  beginResetModel();
  owned_.clear();
  rows_ = std::move(rows);
  endResetModel();
}

int ProductListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Product& p = product(index.row());
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QString::fromStdString(p.name);
  if (role == Qt::UserRole) return QVariant::fromValue<qlonglong>(p.id);
  return {};
}

}  // namespace quellix::app
