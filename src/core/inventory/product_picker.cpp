#include "core/inventory/product_picker.h"

#include "core/storage/repositories.h"

namespace quellix {

std::vector<Product> findPickableProducts(ProductRepository& products, const std::string& orgId,
                                          const std::string& typed, bool inStockOnly, std::size_t limit) {
  return products.findPickable(orgId, typed, true, inStockOnly, limit);
}

std::vector<Product> findProductNameSuggestions(ProductRepository& products, const std::string& orgId,
                                                const std::string& typed, std::size_t limit) {
  if (typed.find_first_not_of(" \t\r\n") == std::string::npos) return {};
  return products.findPickable(orgId, typed, false, false, limit);
}

}  // namespace quellix
