#include "app/pos/product_grid_model.h"

#include <memory>
#include <optional>
#include <utility>

namespace quellix::app {

void ProductGridModel::setProducts(ProductSelection products) {
  beginResetModel();
  products_ = std::move(products);
  endResetModel();
}

bool ProductGridModel::refreshProducts(ProductSelection products) {
  std::vector<int> changed;
  const std::shared_ptr<const ProductSearchIndex>& next = products.index();
  const std::shared_ptr<const ProductSearchIndex>& shown = products_.index();
  if (next && shown && products.size() == products_.size() && next->replacedFrom(*shown)) {
    // The shown list with a few products put in place: it says which, so the rest are not compared.
    for (const uint32_t position : next->replacedPositions()) {
      if (const std::optional<size_t> row = products.rowOf(position)) changed.push_back(static_cast<int>(*row));
    }
  } else {
    if (products.size() < products_.size()) return false;
    for (size_t row = 0; row < products_.size(); ++row) {
      if (products[row].id != products_[row].id) return false;
    }
    // What a card or a row shows of its product, and what its stock badge reads.
    const auto shownChanged = [](const Product& a, const Product& b) {
      return a.name != b.name || a.sku != b.sku || a.sellingPrice != b.sellingPrice ||
             a.currentStock != b.currentStock || a.lowStockAlert != b.lowStockAlert;
    };
    for (size_t row = 0; row < products_.size(); ++row) {
      if (shownChanged(products[row], products_[row])) changed.push_back(static_cast<int>(row));
    }
  }
  const int before = rowCount();
  const int after = static_cast<int>(products.size());
  if (after > before) {
    beginInsertRows({}, before, after - 1);
    products_ = std::move(products);
    endInsertRows();
  } else {
    products_ = std::move(products);
  }
  for (const int row : changed) {
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
  }
  return true;
}

void ProductGridModel::setAvailability(ProductAvailability availability) {
  const std::unordered_set<int64_t> changed = availability_.changedProducts(availability);
  availability_ = std::move(availability);
  if (changed.empty()) return;
  // One pass over the rows; a change notice for each row whose badge moved (a whole-range notice
  // makes the view measure every item again).
  for (size_t row = 0; row < products_.size(); ++row) {
    if (changed.count(products_[row].id) == 0) continue;
    const QModelIndex at = index(static_cast<int>(row));
    emit dataChanged(at, at);
  }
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
