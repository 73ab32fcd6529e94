#include "core/inventory/product_search_index.h"

#include <algorithm>
#include <stdexcept>

#include "core/util/case_fold.h"

namespace quellix {

std::shared_ptr<const ProductSearchIndex> ProductSearchIndex::build(std::vector<Product> products) {
  return std::make_shared<const ProductSearchIndex>(Token{}, std::move(products));
}

ProductSearchIndex::ProductSearchIndex(Token, std::vector<Product> products) : products_(std::move(products)) {
  starts_.reserve(products_.size());
  size_t length = 0;
  for (const Product& product : products_) length += product.name.size() + product.sku.size() + 2;
  folded_.reserve(length);
  for (const Product& product : products_) {
    starts_.push_back(folded_.size());
    // A NUL after each field keeps a match from running from the name into the SKU, or into the
    // next product: typed text never holds one.
    folded_ += foldCase(product.name);
    folded_ += '\0';
    folded_ += foldCase(product.sku);
    folded_ += '\0';
  }
}

ProductSelection ProductSearchIndex::select(std::string_view query) const {
  auto self = shared_from_this();
  if (query.empty()) return ProductSelection(std::move(self), nullptr);
  const std::string needle = foldCase(query);
  auto rows = std::make_shared<std::vector<uint32_t>>();
  const std::string_view haystack(folded_);
  size_t from = 0;
  while (from < haystack.size()) {
    const size_t hit = haystack.find(needle, from);
    if (hit == std::string_view::npos) break;
    // The product whose fields hold the hit; the search goes on after that product.
    const size_t row = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), hit) - starts_.begin()) - 1;
    rows->push_back(static_cast<uint32_t>(row));
    from = row + 1 < starts_.size() ? starts_[row + 1] : haystack.size();
  }
  return ProductSelection(std::move(self), std::move(rows));
}

const Product& ProductSelection::at(size_t i) const {
  if (i >= size()) throw std::out_of_range("ProductSelection::at");
  return (*this)[i];
}

}  // namespace quellix
