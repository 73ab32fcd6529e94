#include "core/screens/inventory/stock_alert_lists.h"

#include "core/util/case_fold.h"
#include "core/util/number_text.h"

namespace quellix {

std::vector<Product> StockAlertLists::filterLowStock(const std::vector<Product>& products, const std::string& search) {
  if (search.empty()) return products;
  std::vector<Product> out;
  for (const Product& product : products) {
    if (containsIgnoringCase(product.name, search) || containsIgnoringCase(product.sku, search)) out.push_back(product);
  }
  return out;
}

std::vector<ExpiringStockItem> StockAlertLists::filterExpiring(const std::vector<ExpiringStockItem>& items,
                                                               const std::string& search) {
  if (search.empty()) return items;
  std::vector<ExpiringStockItem> out;
  for (const ExpiringStockItem& item : items) {
    const std::optional<std::string>& batch = item.stockEntry.batchNumber;
    if (containsIgnoringCase(item.product.name, search) || (batch && containsIgnoringCase(*batch, search))) {
      out.push_back(item);
    }
  }
  return out;
}

StockAlertEmptyText StockAlertLists::lowStockEmpty(bool loadedListEmpty, const std::string& search) {
  if (loadedListEmpty) return {"No Low Stock Items", "All units in your inventory are above their low stock thresholds."};
  return {"No Matches", "No low stock items match '" + search + "'."};
}

StockAlertEmptyText StockAlertLists::expiringEmpty(bool loadedListEmpty, const std::string& search) {
  if (loadedListEmpty) return {"No Expiring Items", "Your inventory has no items expiring soon."};
  return {"No Matches", "No expiring items match '" + search + "'."};
}

std::string StockAlertLists::expiringSubtitle(const ExpiringStockItem& item, const std::string& expiryText) {
  const std::string batch = item.stockEntry.batchNumber.value_or("N/A");
  return "Batch: " + batch + " \u2022 Expires: " + expiryText + "\nQty: " +
         shortestDoubleText(item.stockEntry.remainingQuantity);
}

}  // namespace quellix
