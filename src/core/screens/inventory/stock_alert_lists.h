#pragma once

#include <string>
#include <vector>

#include "core/inventory/expiring_stock_item.h"
#include "core/model/product.h"

namespace quellix {

// The empty view of a list: a title and a message.
struct StockAlertEmptyText {
  std::string title;
  std::string message;
};

// The search and the empty views of the low-stock and expiring lists. The search is applied at
// once on every change of the text, as typed (not trimmed), ignoring letter case.
class StockAlertLists {
 public:
  // Name or SKU.
  static std::vector<Product> filterLowStock(const std::vector<Product>& products, const std::string& search);
  // Product name or batch number (an entry without a batch number by its name only).
  static std::vector<ExpiringStockItem> filterExpiring(const std::vector<ExpiringStockItem>& items,
                                                       const std::string& search);
  // Whether the loaded list itself is empty decides between "nothing to show" and "no matches".
  static StockAlertEmptyText lowStockEmpty(bool loadedListEmpty, const std::string& search);
  static StockAlertEmptyText expiringEmpty(bool loadedListEmpty, const std::string& search);
  // "Batch: <number or N/A> • Expires: <date>\nQty: <remaining>"; the date already formatted.
  static std::string expiringSubtitle(const ExpiringStockItem& item, const std::string& expiryText);
};

}  // namespace quellix
