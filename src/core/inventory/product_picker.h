#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/model/product.h"

namespace quellix {

class ProductRepository;
class Scheduler;

// The organisation's active products whose name or SKU contains `typed` (letter case ignored in
// every script; an empty text matches all), in the lists' name order, at most `limit` of them.
// With `inStockOnly` only products holding stock (above 0) are read. The matches come from the
// folded texts the repository keeps for the catalogue's search, so a key costs a scan of one
// buffer and the reading of the few products offered, in a catalogue of any size.
std::vector<Product> findPickableProducts(ProductRepository& products, const std::string& orgId,
                                          const std::string& typed, bool inStockOnly, std::size_t limit);

// Reads on a worker of `scheduler` the folded texts the pickers scan, as a form with a product
// picker opens: on a large catalogue they take a fifth of a second to read, which the first key
// typed would otherwise wait for. Nothing comes back; without a scheduler it does nothing.
void prepareProductPicking(std::shared_ptr<ProductRepository> products, Scheduler* scheduler,
                           const std::string& orgId);

// The name suggestions of the product form: at most `limit` active products whose name contains
// `typed` (letter case ignored), in name order; none while the text is blank.
std::vector<Product> findProductNameSuggestions(ProductRepository& products, const std::string& orgId,
                                                const std::string& typed, std::size_t limit);

}  // namespace quellix
