#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/cart/cart_state.h"
#include "core/model/invoice.h"
#include "core/model/organization.h"
#include "core/state/state.h"

namespace quellix {

// The one cart of a program run. Every operation replaces the state; a change the rules refuse
// leaves the state as it was and reports nothing.
class CartNotifier : public Notifier<CartState> {
 public:
  void addProduct(const Product& product, const std::string& unit,
                  const std::optional<std::vector<BatchSelection>>& selectedBatches = std::nullopt);
  void updateQuantity(const std::string& itemId, double quantity);
  void removeProduct(const std::string& itemId);
  void clearCart();
  void holdCart();
  void restoreCart(size_t index);
  void discardHeldCart(size_t index);
  void selectCustomer(const std::optional<Customer>& customer);
  void setCustomCustomerName(const std::optional<std::string>& name);
  void setDiscount(double amount);
  void setTaxRate(double rate);
  void toggleTax(bool enabled);
  void setPaymentMethod(PaymentMethod method);
  void addPaymentAllocation(const PaymentAllocation& allocation);
  void clearPaymentAllocations();

  // The product's quantity in base units over all its lines.
  double getProductCartQuantity(int64_t productId) const;
  // Base units already picked from each batch by picked lines.
  std::map<int64_t, double> getReservedQuantities() const;
  // Base units of each product's automatic lines.
  std::map<int64_t, double> getAutoBatchQuantitiesByProduct() const;

  // Empties the cart after a sale, keeping the tax settings and the held carts.
  void resetAfterCheckout() { clearCart(); }

  // Sells the cart: settles the buyer (storing a typed new name as a customer and choosing it in
  // the cart, so a retry after a failure bills the same customer), checks the payment, stores the
  // sale and empties the cart. On failure the cart's lines and payment are left as they were.
  Invoice checkout(const std::string& orgId, double amountPaid);

 protected:
  CartState build(Ref& ref) override;

 private:
  static CartState emptyFrom(const CartState& state);
  // Applies the organisation's currency decimals, tax switch and default rate once, as soon as
  // the organisation is known (never over a switch or rate the cashier set meanwhile); until then
  // every operation tries again.
  CartState withTaxDefaults(CartState state, Ref& ref);
  void ensureTaxDefaults();

  bool taxDefaultsApplied_ = false;
  bool taxSwitchChosen_ = false;
  bool taxRateChosen_ = false;
};

}  // namespace quellix
