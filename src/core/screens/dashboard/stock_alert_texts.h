#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/inventory/expiring_stock_item.h"
#include "core/model/product.h"

namespace quellix {

class OrgDateFormatters;

// The fixed English texts of the notification menu and the alerts screen.

// A stock quantity in its shortest exact form, always with a decimal point: 3.0, 2.5.
std::string stockQuantityText(double quantity);

// "Only 2.0 left (Min: 5.0)"
std::string lowStockLine(const Product& product);

// A batch expired once its whole days until expiry are below 0; a batch whose expiry passed
// less than a day ago still counts 0 days, so it expires today.
inline bool isExpired(int64_t daysUntilExpiry) { return daysUntilExpiry < 0; }

// The menu's line: "Expired 3 days ago" or "Expires in 0 days".
std::string expiryMenuLine(int64_t daysUntilExpiry);
// The alerts page's two lines of a batch, its expiry date in the organisation's calendar:
// "Batch: B-1 • Expires: Jun 18, 2024\nQty: 4.0".
std::string expiringBatchSubtitle(const ExpiringStockItem& item, const OrgDateFormatters& dates);

// The pill after "Notifications": "3 new".
std::string newAlertsPillText(int64_t count);

}  // namespace quellix
