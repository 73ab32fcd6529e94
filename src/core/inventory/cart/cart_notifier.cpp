#include "core/inventory/cart/cart_notifier.h"

#include <utility>

#include "core/formatting/currency.h"
#include "core/storage/storage_providers.h"
#include "core/util/uuid.h"

namespace quellix {

CartState CartNotifier::build(Ref& ref) {
  // The organisation may still be loading when the cart is made: its defaults apply the moment
  // it arrives, not at the cashier's next action.
  ref.listen(organizationProvider, [this] { ensureTaxDefaults(); });
  return withTaxDefaults(CartState{}, ref);
}

CartState CartNotifier::withTaxDefaults(CartState state, Ref& ref) {
  if (taxDefaultsApplied_) return state;
  try {
    const auto& organization = ref.read(organizationProvider);
    const auto* loaded = organization.valueOrNull();
    if (loaded == nullptr) return state;
    taxDefaultsApplied_ = true;
    if (!loaded->has_value()) return state;
    state.moneyDecimals = decimalDigitsForCurrency((*loaded)->currency);
    // A switch or rate the cashier set before the organisation arrived stays as set.
    if ((*loaded)->enableTax) {
      if (!taxSwitchChosen_) state.isTaxEnabled = true;
      if ((*loaded)->defaultTaxRate && !taxRateChosen_) state.taxRate = (*loaded)->defaultTaxRate;
    }
    for (CartState& held : state.heldCarts) held.moneyDecimals = state.moneyDecimals;
  } catch (const std::exception&) {
    // No organisation yet (no database open): the defaults wait for the next operation.
  }
  return state;
}

void CartNotifier::ensureTaxDefaults() {
  if (taxDefaultsApplied_) return;
  CartState next = withTaxDefaults(state(), ref());
  if (taxDefaultsApplied_) setState(std::move(next));
}

CartState CartNotifier::emptyFrom(const CartState& current) {
  CartState empty;
  empty.moneyDecimals = current.moneyDecimals;
  empty.isTaxEnabled = current.isTaxEnabled;
  empty.taxRate = current.taxRate;
  empty.heldCarts = current.heldCarts;
  return empty;
}

double CartNotifier::getProductCartQuantity(int64_t productId) const {
  double total = 0;
  for (const CartItem& item : state().items)
    if (item.product.id == productId) total += item.baseQuantity();
  return total;
}

std::map<int64_t, double> CartNotifier::getReservedQuantities() const {
  std::map<int64_t, double> reserved;
  for (const CartItem& item : state().items) {
    if (item.isAutoBatch || !item.selectedBatches) continue;
    for (const BatchSelection& pick : *item.selectedBatches) reserved[pick.stockEntryId] += pick.quantity * item.baseFactor();
  }
  return reserved;
}

std::map<int64_t, double> CartNotifier::getAutoBatchQuantitiesByProduct() const {
  std::map<int64_t, double> quantities;
  for (const CartItem& item : state().items)
    if (item.isAutoBatch) quantities[item.product.id] += item.baseQuantity();
  return quantities;
}

void CartNotifier::addProduct(const Product& product, const std::string& unit,
                              const std::optional<std::vector<BatchSelection>>& selectedBatches) {
  ensureTaxDefaults();
  const bool autoBatch = !selectedBatches.has_value();
  if (autoBatch) {
    const double step = unit == product.unit ? 1.0 : product.conversionFactor.value_or(1.0);
    if (getProductCartQuantity(product.id) + step > product.currentStock) return;
  }
  CartState next = state();
  auto line = next.items.end();
  for (auto it = next.items.begin(); it != next.items.end(); ++it) {
    if (it->matches(product, unit, selectedBatches, autoBatch)) {
      line = it;
      break;
    }
  }
  if (line == next.items.end()) {
    CartItem item;
    item.id = uuidV4();
    item.product = product;
    item.unit = unit;
    item.isAutoBatch = autoBatch;
    item.selectedBatches = selectedBatches;
    if (autoBatch) {
      item.quantity = 1;
    } else {
      for (const BatchSelection& pick : *selectedBatches) item.quantity += pick.quantity;
    }
    next.items.push_back(std::move(item));
  } else if (autoBatch && !line->selectedBatches) {
    line->quantity += 1;
  } else {
    std::vector<BatchSelection> merged = line->selectedBatches.value_or(std::vector<BatchSelection>{});
    for (const BatchSelection& pick : selectedBatches.value_or(std::vector<BatchSelection>{})) {
      bool found = false;
      for (BatchSelection& held : merged) {
        if (held.stockEntryId == pick.stockEntryId) {
          held.quantity += pick.quantity;
          found = true;
          break;
        }
      }
      if (!found) merged.push_back(pick);
    }
    double quantity = 0;
    for (const BatchSelection& pick : merged) quantity += pick.quantity;
    *line = line->copyWith(std::move(merged), quantity);
  }
  setState(std::move(next));
}

void CartNotifier::updateQuantity(const std::string& itemId, double quantity) {
  ensureTaxDefaults();
  CartState next = state();
  auto line = std::find_if(next.items.begin(), next.items.end(), [&](const CartItem& i) { return i.id == itemId; });
  if (line == next.items.end()) return;
  if (quantity <= 0) {
    next.items.erase(line);
    setState(std::move(next));
    return;
  }
  const double factor = line->baseFactor();
  const double others = getProductCartQuantity(line->product.id) - line->baseQuantity();
  if (others + quantity * factor > line->product.currentStock) {
    quantity = std::max(0.0, line->product.currentStock - others);
    if (line->unit != line->product.unit) quantity /= factor;
  }
  // A line with nothing left to sell leaves the cart: a sale of 0 units has no cost per unit.
  if (quantity <= 0) {
    next.items.erase(line);
    setState(std::move(next));
    return;
  }
  std::optional<std::vector<BatchSelection>> picks = line->selectedBatches;
  if (!line->isAutoBatch && picks) {
    if (picks->size() == 1) {
      picks->front().quantity = quantity;
    } else {
      const double old = line->quantity == 0 ? 1.0 : line->quantity;
      for (BatchSelection& pick : *picks) pick.quantity = pick.quantity * quantity / old;
    }
  }
  *line = line->copyWith(std::move(picks), quantity);
  setState(std::move(next));
}

void CartNotifier::removeProduct(const std::string& itemId) {
  CartState next = state();
  std::erase_if(next.items, [&](const CartItem& i) { return i.id == itemId; });
  setState(std::move(next));
}

void CartNotifier::clearCart() {
  ensureTaxDefaults();
  setState(emptyFrom(state()));
}

void CartNotifier::holdCart() {
  if (state().items.empty()) return;
  CartState held = state();
  held.heldCarts.clear();
  CartState next = emptyFrom(state());
  next.heldCarts.push_back(std::move(held));
  setState(std::move(next));
}

void CartNotifier::restoreCart(size_t index) {
  if (index >= state().heldCarts.size()) return;
  std::vector<CartState> held = state().heldCarts;
  CartState taken = held[index];
  held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
  if (!state().items.empty()) {
    CartState current = state();
    current.heldCarts.clear();
    held.push_back(std::move(current));
  }
  taken.heldCarts = std::move(held);
  setState(std::move(taken));
}

void CartNotifier::discardHeldCart(size_t index) {
  if (index >= state().heldCarts.size()) return;
  CartState next = state();
  next.heldCarts.erase(next.heldCarts.begin() + static_cast<std::ptrdiff_t>(index));
  setState(std::move(next));
}

void CartNotifier::selectCustomer(const std::optional<Customer>& customer) {
  CartState next = state();
  next.selectedCustomer = customer;
  next.customCustomerName.reset();
  setState(std::move(next));
}

void CartNotifier::setCustomCustomerName(const std::optional<std::string>& name) {
  CartState next = state();
  next.customCustomerName = name;
  next.selectedCustomer.reset();
  setState(std::move(next));
}

void CartNotifier::setDiscount(double amount) {
  if (!(amount >= 0) || amount > state().subtotal()) return;
  CartState next = state();
  next.discount = next.roundMoney(amount);
  setState(std::move(next));
}

void CartNotifier::setTaxRate(double rate) {
  if (!(rate >= 0 && rate <= 100)) return;
  taxRateChosen_ = true;
  CartState next = state();
  next.taxRate = rate;
  setState(std::move(next));
}

void CartNotifier::toggleTax(bool enabled) {
  taxSwitchChosen_ = true;
  CartState next = state();
  next.isTaxEnabled = enabled;
  setState(std::move(next));
}

void CartNotifier::setPaymentMethod(PaymentMethod method) {
  if (method == state().paymentMethod) return;
  CartState next = state();
  next.paymentMethod = method;
  if (method != PaymentMethod::split) next.paymentAllocations.clear();
  setState(std::move(next));
}

void CartNotifier::addPaymentAllocation(const PaymentAllocation& allocation) {
  CartState next = state();
  next.paymentAllocations.push_back(allocation);
  setState(std::move(next));
}

void CartNotifier::clearPaymentAllocations() {
  CartState next = state();
  next.paymentAllocations.clear();
  setState(std::move(next));
}

}  // namespace quellix
