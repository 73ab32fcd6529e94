/*
 * Picks the empty view's wording by whether a search is active, and turns a chip tap into the next
 * category selection.
 */
#include "core/screens/inventory/product_catalog_filter.h"

namespace quellix {

StockAlertEmptyText ProductCatalogFilter::emptyText(const std::string& search) {
  if (!search.empty()) return {"No matches found", "Try adjusting your search terms."};
  return {"No products in catalog", "Your product catalog is empty."};
}

std::optional<int64_t> ProductCatalogFilter::afterChipTap(std::optional<int64_t> selected,
                                                          std::optional<int64_t> tapped) {
  if (tapped && selected == tapped) return std::nullopt;
  // A tap carrying no category clears the selection.
  return tapped;
}

}  // namespace quellix
