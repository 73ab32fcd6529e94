#include "core/inventory/product_picker.h"

#include <exception>
#include <utility>

#include "core/storage/repositories.h"
#include "core/util/logger.h"
#include "core/util/scheduler.h"

namespace quellix {

std::vector<Product> findPickableProducts(ProductRepository& products, const std::string& orgId,
                                          const std::string& typed, bool inStockOnly, std::size_t limit) {
  return products.findPickable(orgId, typed, true, inStockOnly, limit);
}

void prepareProductPicking(std::shared_ptr<ProductRepository> products, Scheduler* scheduler,
                           const std::string& orgId) {
  if (!products || scheduler == nullptr) return;
  scheduler->runInBackground(
      [products = std::move(products), orgId] {
        try {
          products->prepareSearch(orgId);
        } catch (const std::exception& failure) {
          // The first search reads them again, and reports what fails then.
          Logger::warning(std::string("The products' search texts could not be read ahead: ") + failure.what());
        }
      },
      nullptr);
}

std::vector<Product> findProductNameSuggestions(ProductRepository& products, const std::string& orgId,
                                                const std::string& typed, std::size_t limit) {
  if (typed.find_first_not_of(" \t\r\n") == std::string::npos) return {};
  return products.findPickable(orgId, typed, false, false, limit);
}

}  // namespace quellix
