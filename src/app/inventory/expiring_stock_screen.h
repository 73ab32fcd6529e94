#pragma once

#include <vector>

#include "app/inventory/stock_alert_screen.h"
#include "core/inventory/expiring_stock_item.h"

namespace quellix::app {

class ExpiringStockList;

// The batches expiring within their product's alert window or already expired, read once when
// the screen opens, with a search by product name or batch number. A row opens the product's
// detail dialog.
class ExpiringStockScreen : public StockAlertScreen {
  Q_OBJECT

 public:
  explicit ExpiringStockScreen(const ScreenContext& context, QWidget* parent = nullptr);

  ExpiringStockList* list() const { return list_; }
  const std::vector<ExpiringStockItem>& loaded() const { return items_; }

 protected:
  void read(InventoryService& service, const std::string& orgId) override;
  void filter(const std::string& search) override;

 private:
  ExpiringStockScreen(const ScreenContext& context, ExpiringStockList* list, QWidget* parent);

  ExpiringStockList* list_;
  std::vector<ExpiringStockItem> items_;
};

}  // namespace quellix::app
