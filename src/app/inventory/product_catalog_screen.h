#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/product_category.h"
#include "core/state/state.h"

class QPushButton;
class QStackedLayout;

namespace quellix::app {

class InventoryLoadError;
class ProductListView;
class QuellEmptyState;
class QuellSearchField;
class WrapLayout;

// Every active product for editing: the shared product search (also the point of sale's), the
// category chips and the list, which follows the database by itself. A row opens the product form.
class ProductCatalogScreen : public QWidget {
  Q_OBJECT

 public:
  explicit ProductCatalogScreen(const ScreenContext& context, QWidget* parent = nullptr);

  QuellSearchField* searchField() const { return search_; }
  ProductListView* list() const { return list_; }
  QuellEmptyState* emptyState() const { return empty_; }
  QWidget* loadingState() const { return loading_; }
  InventoryLoadError* loadError() const { return error_; }
  // The chips as shown: "All Categories" first; empty while there are none to show.
  QPushButton* newProductButton() const { return newProduct_; }
  const std::vector<QPushButton*>& chips() const { return chips_; }
  std::optional<int64_t> selectedCategory() const { return selected_; }
  void tapChip(std::optional<int64_t> categoryId);

 private:
  void buildChips();
  void showProducts();

  ScreenContext context_;
  std::vector<Subscription> subscriptions_;
  std::optional<int64_t> selected_;
  QuellSearchField* search_;
  QWidget* chipRow_;
  WrapLayout* chipLayout_;
  std::vector<QPushButton*> chips_;
  QStackedLayout* area_;
  QWidget* loading_;
  InventoryLoadError* error_;
  QuellEmptyState* empty_;
  QWidget* listCard_;
  ProductListView* list_;
  QPushButton* newProduct_;
};

}  // namespace quellix::app
