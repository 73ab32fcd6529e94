#pragma once

#include <QAbstractListModel>
#include <vector>

#include "core/model/product.h"

namespace quellix::app {

// The products of one product list as a Qt list model. It either keeps its own copy (a page of
// 30, the low-stock list) or shows products that live elsewhere (a provider's whole catalogue,
// which a keystroke must not copy).
class ProductListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void setProducts(std::vector<Product> products);
  // The pointed-to products stay the caller's and must live until the next call.
  void showProducts(std::vector<const Product*> rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  const Product& product(int row) const { return *rows_.at(static_cast<size_t>(row)); }

 private:
  std::vector<Product> owned_;
  std::vector<const Product*> rows_;
};

}  // namespace quellix::app
