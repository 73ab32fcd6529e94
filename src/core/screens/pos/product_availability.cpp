#include "core/screens/pos/product_availability.h"

#include <cmath>

namespace quellix {

ProductAvailability ProductAvailability::of(const CartState& cart) {
  ProductAvailability availability;
  for (const CartItem& item : cart.items) availability.inCart_[item.product.id] += item.baseQuantity();
  return availability;
}

double ProductAvailability::cartQuantity(int64_t productId) const {
  const auto it = inCart_.find(productId);
  return it == inCart_.end() ? 0 : it->second;
}

std::unordered_set<int64_t> ProductAvailability::changedProducts(const ProductAvailability& other) const {
  std::unordered_set<int64_t> changed;
  for (const auto& [id, quantity] : inCart_) {
    if (other.cartQuantity(id) != quantity) changed.insert(id);
  }
  for (const auto& [id, quantity] : other.inCart_) {
    if (cartQuantity(id) != quantity) changed.insert(id);
  }
  return changed;
}

StockBadge ProductAvailability::badge(const Product& product) const {
  StockBadge badge;
  badge.available = product.currentStock - cartQuantity(product.id);
  badge.count = static_cast<int64_t>(std::trunc(badge.available));
  if (badge.available <= 0) {
    badge.level = StockLevel::out;
  } else if (badge.available <= product.lowStockAlert) {
    badge.level = StockLevel::low;
  }
  return badge;
}

}  // namespace quellix
