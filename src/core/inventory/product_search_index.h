#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/product.h"

namespace quellix {

class ProductSelection;

// One immutable snapshot of a product list with every name and SKU case-folded once, so that a
// search over a large catalogue folds only the typed text and scans one buffer. Shared by the
// selections made from it; never copied per search.
class ProductSearchIndex : public std::enable_shared_from_this<ProductSearchIndex> {
 public:
  static std::shared_ptr<const ProductSearchIndex> build(std::vector<Product> products);

  size_t size() const { return size_; }
  // The product at `position` in list order (below size()).
  const Product& product(size_t position) const { return (*chunks_[position / kChunkSize])[position % kChunkSize]; }
  // Every product, in list order.
  ProductSelection products() const;
  // Where the product with this id stands in the list.
  std::optional<size_t> positionOf(int64_t id) const;
  // The products whose name or SKU contains `query` ignoring letter case, in list order; every
  // product for an empty query.
  ProductSelection select(std::string_view query) const;

  // This list with `written` put in place of the products of the same id, or null when one of
  // them is not in the list or has a new name or SKU (its place or its matches would move).
  // Shares the folded texts and every run of products without a replaced one, so a sale that
  // lowers a few stocks copies a few runs, not the catalogue.
  std::shared_ptr<const ProductSearchIndex> withReplaced(const std::vector<Product>& written) const;
  // For a list made by withReplaced: whether it was made from `index`, and the positions of the
  // products put in (ascending). A view showing `index` repaints those and nothing else.
  bool replacedFrom(const ProductSearchIndex& index) const { return base_.lock().get() == &index; }
  const std::vector<uint32_t>& replacedPositions() const { return replaced_; }

 private:
  struct Token {};
  // The products are held in runs of this many, each shared by the lists it did not change in.
  static constexpr size_t kChunkSize = 256;
  using Chunk = std::vector<Product>;
  // "name\0sku\0" of each product, folded, one after the other; starts[i] is where product i's
  // name begins (a search hit maps back to its product by position). With the positions by id,
  // the same for every list made by withReplaced.
  struct Texts {
    std::string folded;
    std::vector<size_t> starts;
    std::vector<std::pair<int64_t, uint32_t>> positionsById;  // sorted
  };

 public:
  ProductSearchIndex(Token, std::vector<Product> products);
  ProductSearchIndex(Token, std::vector<std::shared_ptr<const Chunk>> chunks, size_t size,
                     std::shared_ptr<const Texts> texts);

 private:
  std::vector<std::shared_ptr<const Chunk>> chunks_;
  size_t size_ = 0;
  std::shared_ptr<const Texts> texts_;
  std::weak_ptr<const ProductSearchIndex> base_;
  std::vector<uint32_t> replaced_;
};

// Some products of a ProductSearchIndex, by position: a cheap value (two shared pointers) that
// keeps its index alive, so a view can show it without copying a product.
class ProductSelection {
 public:
  ProductSelection() = default;
  ProductSelection(std::shared_ptr<const ProductSearchIndex> index, std::shared_ptr<const std::vector<uint32_t>> rows)
      : index_(std::move(index)), rows_(std::move(rows)) {}

  size_t size() const {
    if (!index_) return 0;
    return rows_ ? rows_->size() : index_->size();
  }
  bool empty() const { return size() == 0; }
  const Product& operator[](size_t i) const { return index_->product(rows_ ? (*rows_)[i] : i); }
  const Product& at(size_t i) const;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Product;
    using difference_type = std::ptrdiff_t;
    using pointer = const Product*;
    using reference = const Product&;
    Iterator(const ProductSelection* selection, size_t at) : selection_(selection), at_(at) {}
    reference operator*() const { return (*selection_)[at_]; }
    pointer operator->() const { return &(*selection_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    const ProductSelection* selection_;
    size_t at_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

  // The index the positions refer to (null for an empty selection).
  const std::shared_ptr<const ProductSearchIndex>& index() const { return index_; }
  // Where the index's product at `position` stands in this selection, if it is in it.
  std::optional<size_t> rowOf(size_t position) const;

 private:
  std::shared_ptr<const ProductSearchIndex> index_;
  std::shared_ptr<const std::vector<uint32_t>> rows_;  // null: every product of the index
};

}  // namespace quellix
