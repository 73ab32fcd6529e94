#pragma once

#include <cstdint>

#include "core/model/product.h"
#include "core/model/stock_entry.h"

namespace quellix {

// A batch close to or past its expiry date, with its product.
struct ExpiringStockItem {
  Product product;
  StockEntry stockEntry;
  // Whole days from now to the expiry, truncated toward zero: negative only from a full day
  // after the expiry on.
  int64_t daysUntilExpiry = 0;
};

}  // namespace quellix
