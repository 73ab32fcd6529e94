#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/inventory/cart/cart_state.h"
#include "core/model/product.h"

namespace quellix {

enum class StockLevel { inStock, low, out };

// What a product card or row shows of what is left to sell.
struct StockBadge {
  double available = 0;  // may be negative
  int64_t count = 0;     // `available` truncated toward zero
  StockLevel level = StockLevel::inStock;

  bool canTap() const { return level != StockLevel::out; }
};

// The cart's quantity of every product in base units, gathered in one pass over the lines, so a
// grid of any size reads each badge in constant time after a cart change.
class ProductAvailability {
 public:
  ProductAvailability() = default;
  static ProductAvailability of(const CartState& cart);

  double cartQuantity(int64_t productId) const;
  StockBadge badge(const Product& product) const;
  // The products whose cart quantity differs between this and `other`.
  std::unordered_set<int64_t> changedProducts(const ProductAvailability& other) const;
  bool operator==(const ProductAvailability&) const = default;

 private:
  std::unordered_map<int64_t, double> inCart_;
};

}  // namespace quellix
