#pragma once

#include <QAbstractListModel>
#include <QFrame>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/model/product.h"

class QLineEdit;
class QListView;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

// "All Products", then every active product by name, read one page at a time as the list scrolls,
// so a catalogue of any size opens at once.
class ProductPageModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // One page (counted from 1) of the products matching `search` (none: all), in name order; a
  // page shorter than the others is the last.
  using Fetch = std::function<std::vector<Product>(int64_t page, const std::optional<std::string>& search)>;

  explicit ProductPageModel(Fetch fetch, QObject* parent = nullptr);

  // Starts over from the first page of the products matching `search`.
  void setSearch(const QString& search);
  // The product of a row; none for "All Products".
  std::optional<Product> productAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  std::vector<Product> readPage();

  Fetch fetch_;
  std::optional<std::string> search_;
  std::vector<Product> products_;
  int64_t nextPage_ = 1;
  size_t pageSize_ = 0;  // learnt from the first full page
  bool complete_ = false;
};

// The stock history's "Filter by product" list: a popup with a search field above the products,
// narrowed as the user types; choosing a row closes it.
class ProductFilterPopup : public QFrame {
  Q_OBJECT

 public:
  ProductFilterPopup(const ThemeData& theme, const AppLocalizations& l10n, ProductPageModel::Fetch fetch,
                     QWidget* parent = nullptr);

  // Shows the list below `anchor`.
  void openBelow(QWidget* anchor);

  QLineEdit* searchField() const { return search_; }
  QListView* list() const { return list_; }
  ProductPageModel* model() const { return model_; }

  // Told the chosen product (none: all products) before the popup closes.
  std::function<void(std::optional<Product>)> onChosen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void choose(int row);

  QLineEdit* search_;
  QListView* list_;
  ProductPageModel* model_;
  QTimer typing_;
};

}  // namespace quellix::app
