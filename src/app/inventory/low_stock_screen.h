#pragma once

#include <vector>

#include "app/inventory/stock_alert_screen.h"
#include "core/model/product.h"

namespace quellix::app {

class ProductListView;

// The active products at or below their low-stock level, read once when the screen opens, with a
// search by name or SKU. A row opens the product's detail dialog.
class LowStockScreen : public StockAlertScreen {
  Q_OBJECT

 public:
  explicit LowStockScreen(const ScreenContext& context, QWidget* parent = nullptr);

  ProductListView* list() const { return list_; }
  const std::vector<Product>& loaded() const { return products_; }

 protected:
  void read(InventoryService& service, const std::string& orgId) override;
  void filter(const std::string& search) override;

 private:
  LowStockScreen(const ScreenContext& context, ProductListView* list, QWidget* parent);

  ProductListView* list_;
  std::vector<Product> products_;
};

}  // namespace quellix::app
