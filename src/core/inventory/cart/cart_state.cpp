#include "core/inventory/cart/cart_state.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/util/number_text.h"
#include "core/util/uuid.h"

namespace quellix {

double CartItem::unitPrice() const {
  if (unit == product.unit) return product.sellingPrice;
  if (product.secondaryUnit && unit == *product.secondaryUnit) {
    return product.sellingPrice * product.conversionFactor.value_or(1.0);
  }
  return product.sellingPrice;
}

double CartItem::baseFactor() const { return unit == product.unit ? 1.0 : product.conversionFactor.value_or(1.0); }

bool CartItem::matches(const Product& other, const std::string& otherUnit,
                       const std::optional<std::vector<BatchSelection>>& picks, bool autoBatch) const {
  if (product.id != other.id || unit != otherUnit || isAutoBatch != autoBatch) return false;
  if (isAutoBatch) return true;
  const size_t mine = selectedBatches ? selectedBatches->size() : 0;
  const size_t theirs = picks ? picks->size() : 0;
  if (mine != theirs) return false;
  std::set<int64_t> a, b;
  if (selectedBatches)
    for (const auto& s : *selectedBatches) a.insert(s.stockEntryId);
  if (picks)
    for (const auto& s : *picks) b.insert(s.stockEntryId);
  return a == b;
}

CartItem CartItem::copyWith(std::optional<std::vector<BatchSelection>> picks, std::optional<double> newQuantity) const {
  CartItem copy = *this;
  if (picks) copy.selectedBatches = std::move(picks);
  if (newQuantity) copy.quantity = *newQuantity;
  return copy;
}

double CartState::roundMoney(double amount) const {
  if (!std::isfinite(amount)) return amount;
  // Half away from zero on the amount as it reads (1.005 is 1.01), as every amount of the books.
  return roundHalfAwayFromZero(amount, std::clamp(moneyDecimals, 0, 6)) + 0.0;
}

double CartState::subtotal() const {
  double sum = 0;
  for (const CartItem& item : items) sum += lineTotal(item);
  return roundMoney(sum);
}

double CartState::tax() const {
  if (!isTaxEnabled || !taxRate || *taxRate == 0) return 0;
  return roundMoney(discountedSubtotal() * (*taxRate / 100));
}

}  // namespace quellix
