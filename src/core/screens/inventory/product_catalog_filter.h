#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/screens/inventory/stock_alert_lists.h"
#include "core/model/product.h"

namespace quellix {

// The catalogue's category filter and its empty view.
class ProductCatalogFilter {
 public:
  // Keeps the products of the category (a product without one never matches); all without one.
  // `products` is any range of products that outlives the result: a list, or the search's
  // selection.
  template <typename Products>
  static std::vector<const Product*> byCategory(const Products& products, std::optional<int64_t> categoryId) {
    std::vector<const Product*> out;
    out.reserve(categoryId ? 0 : products.size());
    for (const Product& product : products) {
      if (!categoryId || product.categoryId == categoryId) out.push_back(&product);
    }
    return out;
  }
  // Chosen by the shared search text alone, not by the category filter.
  static StockAlertEmptyText emptyText(const std::string& search);
  // A tap on a chip: on the selected one it returns to all categories.
  static std::optional<int64_t> afterChipTap(std::optional<int64_t> selected, std::optional<int64_t> tapped);
};

}  // namespace quellix
