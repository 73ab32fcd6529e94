#include "core/inventory_screens/product_catalog_filter.h"

namespace quellix {

std::vector<const Product*> ProductCatalogFilter::byCategory(const std::vector<Product>& products,
                                                             std::optional<int64_t> categoryId) {
  std::vector<const Product*> out;
  out.reserve(categoryId ? 0 : products.size());
  for (const Product& product : products) {
    if (!categoryId || product.categoryId == categoryId) out.push_back(&product);
  }
  return out;
}

StockAlertEmptyText ProductCatalogFilter::emptyText(const std::string& search) {
  if (!search.empty()) return {"No matches found", "Try adjusting your search terms."};
  return {"No products in catalog", "Your product catalog is empty."};
}

std::optional<int64_t> ProductCatalogFilter::afterChipTap(std::optional<int64_t> selected,
                                                          std::optional<int64_t> tapped) {
  if (tapped && selected == tapped) return std::nullopt;
  return tapped;
}

}  // namespace quellix
