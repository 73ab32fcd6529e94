#pragma once

#include <cstdint>

namespace quellix {

// The inventory home's figures; all zero without an organisation.
struct InventorySummary {
  double totalValue = 0;
  int64_t lowStockCount = 0;
  // Expiring batches, not products.
  int64_t expiringCount = 0;

  bool operator==(const InventorySummary&) const = default;
};

}  // namespace quellix
