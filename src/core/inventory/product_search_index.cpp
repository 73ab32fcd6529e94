#include "core/inventory/product_search_index.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>

#include "core/util/case_fold.h"

namespace quellix {

std::shared_ptr<const ProductSearchIndex> ProductSearchIndex::build(std::vector<Product> products) {
  return std::make_shared<const ProductSearchIndex>(Token{}, std::move(products));
}

ProductSearchIndex::ProductSearchIndex(Token, std::vector<Product> products) : size_(products.size()) {
  auto texts = std::make_shared<Texts>();
  texts->starts.reserve(size_);
  texts->positionsById.reserve(size_);
  size_t length = 0;
  for (const Product& product : products) length += product.name.size() + product.sku.size() + 2;
  texts->folded.reserve(length);
  for (const Product& product : products) {
    texts->positionsById.emplace_back(product.id, static_cast<uint32_t>(texts->starts.size()));
    texts->starts.push_back(texts->folded.size());
    // A NUL after each field keeps a match from running from the name into the SKU, or into the
    // next product: typed text never holds one.
    texts->folded += foldCase(product.name);
    texts->folded += '\0';
    texts->folded += foldCase(product.sku);
    texts->folded += '\0';
  }
  std::sort(texts->positionsById.begin(), texts->positionsById.end());
  texts_ = std::move(texts);
  chunks_.reserve((size_ + kChunkSize - 1) / kChunkSize);
  for (size_t from = 0; from < size_; from += kChunkSize) {
    const auto first = products.begin() + static_cast<std::ptrdiff_t>(from);
    const auto last = products.begin() + static_cast<std::ptrdiff_t>(std::min(size_, from + kChunkSize));
    chunks_.push_back(std::make_shared<const Chunk>(std::make_move_iterator(first), std::make_move_iterator(last)));
  }
}

ProductSearchIndex::ProductSearchIndex(Token, std::vector<std::shared_ptr<const Chunk>> chunks, size_t size,
                                       std::shared_ptr<const Texts> texts)
    : chunks_(std::move(chunks)), size_(size), texts_(std::move(texts)) {}

ProductSelection ProductSearchIndex::products() const { return ProductSelection(shared_from_this(), nullptr); }

std::optional<size_t> ProductSearchIndex::positionOf(int64_t id) const {
  const auto& byId = texts_->positionsById;
  const auto at = std::lower_bound(byId.begin(), byId.end(), std::pair<int64_t, uint32_t>(id, 0));
  if (at == byId.end() || at->first != id) return std::nullopt;
  return at->second;
}

std::shared_ptr<const ProductSearchIndex> ProductSearchIndex::withReplaced(const std::vector<Product>& written) const {
  // The last of several writes of one product stands, each product put in once.
  std::map<size_t, const Product*> byPosition;
  for (const Product& product : written) {
    const std::optional<size_t> position = positionOf(product.id);
    if (!position) return nullptr;
    const Product& shown = this->product(*position);
    if (product.name != shown.name || product.sku != shown.sku) return nullptr;
    byPosition[*position] = &product;
  }
  std::vector<std::shared_ptr<const Chunk>> chunks = chunks_;
  std::vector<uint32_t> replaced;
  replaced.reserve(byPosition.size());
  for (auto at = byPosition.begin(); at != byPosition.end();) {
    // One copy of each run that holds replaced products.
    const size_t chunk = at->first / kChunkSize;
    auto copy = std::make_shared<Chunk>(*chunks[chunk]);
    for (; at != byPosition.end() && at->first / kChunkSize == chunk; ++at) {
      (*copy)[at->first % kChunkSize] = *at->second;
      replaced.push_back(static_cast<uint32_t>(at->first));
    }
    chunks[chunk] = std::move(copy);
  }
  auto next = std::make_shared<ProductSearchIndex>(Token{}, std::move(chunks), size_, texts_);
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
  if (!index_ || position >= index_->size()) return std::nullopt;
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
