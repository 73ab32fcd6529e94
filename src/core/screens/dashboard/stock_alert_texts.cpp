/*
 * Words stock levels, expiry dates and alert counts for display. Quantities in the low-stock line
 * share `stockQuantityText`, while a batch's date is formatted here and handed to
 * `StockAlertLists` for the full subtitle.
 */
#include "core/screens/dashboard/stock_alert_texts.h"

#include "core/formatting/org_date_formatters.h"
#include "core/screens/inventory/stock_alert_lists.h"
#include "core/util/number_text.h"

namespace quellix {

std::string stockQuantityText(double quantity) { return shortestDoubleText(quantity); }

std::string lowStockLine(const Product& product) {
  return "Only " + stockQuantityText(product.currentStock) + " left (Min: " + stockQuantityText(product.lowStockAlert) +
         ")";
}

std::string expiryMenuLine(int64_t daysUntilExpiry) {
  // The count is negative here, so -3 is turned round to read "3 days ago".
  if (isExpired(daysUntilExpiry)) return "Expired " + std::to_string(-daysUntilExpiry) + " days ago";
  return "Expires in " + std::to_string(daysUntilExpiry) + " days";
}

std::string expiringBatchSubtitle(const ExpiringStockItem& item, const OrgDateFormatters& dates) {
  const std::string expiry =
      item.stockEntry.expiryDate ? dates.formatDate(*item.stockEntry.expiryDate, "MMM dd, yyyy") : std::string();
  return StockAlertLists::expiringSubtitle(item, expiry);
}

std::string newAlertsPillText(int64_t count) { return std::to_string(count) + " new"; }

}  // namespace quellix
