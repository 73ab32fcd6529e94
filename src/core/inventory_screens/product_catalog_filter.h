#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory_screens/stock_alert_lists.h"
#include "core/model/product.h"

namespace quellix {

// The catalogue's category filter and its empty view.
class ProductCatalogFilter {
 public:
  // Keeps the products of the category (a product without one never matches); all without one.
  static std::vector<const Product*> byCategory(const std::vector<Product>& products,
                                                std::optional<int64_t> categoryId);
  // Chosen by the shared search text alone, not by the category filter.
  static StockAlertEmptyText emptyText(const std::string& search);
  // A tap on a chip: on the selected one it returns to all categories.
  static std::optional<int64_t> afterChipTap(std::optional<int64_t> selected, std::optional<int64_t> tapped);
};

}  // namespace quellix
