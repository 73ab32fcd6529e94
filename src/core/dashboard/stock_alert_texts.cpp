#include "core/dashboard/stock_alert_texts.h"

#include "core/formatting/org_date_formatters.h"
#include "core/util/number_text.h"

namespace quellix {

std::string stockQuantityText(double quantity) { return shortestDoubleText(quantity); }

std::string lowStockLine(const Product& product) {
  return "Only " + stockQuantityText(product.currentStock) + " left (Min: " + stockQuantityText(product.lowStockAlert) +
         ")";
}

std::string expiryMenuLine(int64_t daysUntilExpiry) {
  if (isExpired(daysUntilExpiry)) return "Expired " + std::to_string(-daysUntilExpiry) + " days ago";
  return "Expires in " + std::to_string(daysUntilExpiry) + " days";
}

std::string expiryChipText(int64_t daysUntilExpiry) {
  if (daysUntilExpiry > 0) return std::to_string(daysUntilExpiry) + " days";
  if (daysUntilExpiry == 0) return "Today";
  return "Expired";
}

std::string expiringBatchSubtitle(const ExpiringStockItem& item, const OrgDateFormatters& dates) {
  const std::optional<std::string>& batch = item.stockEntry.batchNumber;
  std::string text = "Batch: " + (batch && !batch->empty() ? *batch : std::string("N/A"));
  text += " \u2022 Expires: ";
  if (item.stockEntry.expiryDate) text += dates.formatDate(*item.stockEntry.expiryDate, "MMM dd, yyyy");
  text += "\nQty: " + stockQuantityText(item.stockEntry.remainingQuantity);
  return text;
}

std::string newAlertsPillText(int64_t count) { return std::to_string(count) + " new"; }

}  // namespace quellix
