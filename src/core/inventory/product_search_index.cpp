#include "core/inventory/product_search_index.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "core/util/case_fold.h"

namespace quellix {

std::shared_ptr<const ProductSearchIndex> ProductSearchIndex::build(std::vector<Product> products) {
  return std::make_shared<const ProductSearchIndex>(Token{}, std::move(products));
}

ProductSearchIndex::ProductSearchIndex(Token, std::vector<Product> products) : products_(std::move(products)) {
  auto texts = std::make_shared<Texts>();
  texts->starts.reserve(products_.size());
  size_t length = 0;
  for (const Product& product : products_) length += product.name.size() + product.sku.size() + 2;
  texts->folded.reserve(length);
  for (const Product& product : products_) {
    texts->starts.push_back(texts->folded.size());
    // A NUL after each field keeps a match from running from the name into the SKU, or into the
    // next product: typed text never holds one.
    texts->folded += foldCase(product.name);
    texts->folded += '\0';
    texts->folded += foldCase(product.sku);
    texts->folded += '\0';
  }
  texts_ = std::move(texts);
}

ProductSearchIndex::ProductSearchIndex(Token, std::vector<Product> products, std::shared_ptr<const Texts> texts)
    : products_(std::move(products)), texts_(std::move(texts)) {}

std::shared_ptr<const ProductSearchIndex> ProductSearchIndex::withReplaced(const std::vector<Product>& written) const {
  std::unordered_map<int64_t, const Product*> byId;
  for (const Product& product : written) byId[product.id] = &product;
  std::vector<Product> products = products_;
  std::vector<uint32_t> replaced;
  for (size_t i = 0; i < products.size() && replaced.size() < byId.size(); ++i) {
    const auto at = byId.find(products[i].id);
    if (at == byId.end()) continue;
    if (at->second->name != products[i].name || at->second->sku != products[i].sku) return nullptr;
    products[i] = *at->second;
    replaced.push_back(static_cast<uint32_t>(i));
  }
  if (replaced.size() != byId.size()) return nullptr;
  auto next = std::make_shared<ProductSearchIndex>(Token{}, std::move(products), texts_);
  next->base_ = weak_from_this();
  next->replaced_ = std::move(replaced);
  return next;
}

ProductSelection ProductSearchIndex::select(std::string_view query) const {
  auto self = shared_from_this();
  if (query.empty()) return ProductSelection(std::move(self), nullptr);
  const std::string needle = foldCase(query);
  auto rows = std::make_shared<std::vector<uint32_t>>();
  const std::string_view haystack(texts_->folded);
  const std::vector<size_t>& starts = texts_->starts;
  size_t from = 0;
  while (from < haystack.size()) {
    const size_t hit = haystack.find(needle, from);
    if (hit == std::string_view::npos) break;
    // The product whose fields hold the hit; the search goes on after that product.
    const size_t row = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), hit) - starts.begin()) - 1;
    rows->push_back(static_cast<uint32_t>(row));
    from = row + 1 < starts.size() ? starts[row + 1] : haystack.size();
  }
  return ProductSelection(std::move(self), std::move(rows));
}

std::optional<size_t> ProductSelection::rowOf(size_t position) const {
  if (!index_ || position >= index_->products().size()) return std::nullopt;
  if (!rows_) return position;
  const auto at = std::lower_bound(rows_->begin(), rows_->end(), position);
  if (at == rows_->end() || *at != position) return std::nullopt;
  return static_cast<size_t>(at - rows_->begin());
}

const Product& ProductSelection::at(size_t i) const {
  if (i >= size()) throw std::out_of_range("ProductSelection::at");
  return (*this)[i];
}

}  // namespace quellix
