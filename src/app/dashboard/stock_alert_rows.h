#pragma once

#include <vector>

#include "app/dashboard/alert_list_model.h"
#include "app/theme/theme_data.h"
#include "core/inventory/expiring_stock_item.h"
#include "core/model/product.h"

namespace quellix {
class OrgDateFormatters;
}

namespace quellix::app {

// The notification menu's list: "Expiring Soon" with its batches, then "Low Stock" with its
// products; a section only when it has rows.
std::vector<AlertListRow> notificationMenuRows(const ThemeData& theme, const std::vector<ExpiringStockItem>& expiring,
                                               const std::vector<Product>& lowStock);

// The alerts screen's rows of expiring batches: a warning mark in a circle, the product, the
// batch's two lines and the chip of its days.
std::vector<AlertListRow> expiringBatchRows(const ThemeData& theme, const std::vector<ExpiringStockItem>& expiring,
                                            const OrgDateFormatters& dates);

}  // namespace quellix::app
