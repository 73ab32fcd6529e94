#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/inventory/cart/cart_item.h"
#include "core/model/customer.h"
#include "core/model/enums.h"
#include "core/model/payment_allocation.h"

namespace quellix {

// The working sale of the point-of-sale screen. Immutable: every change makes a new state.
struct CartState {
  std::vector<CartItem> items;
  std::optional<Customer> selectedCustomer;
  PaymentMethod paymentMethod = PaymentMethod::cash;
  bool isTaxEnabled = false;
  std::optional<double> taxRate;
  double discount = 0;
  std::vector<PaymentAllocation> paymentAllocations;
  std::optional<std::string> customCustomerName;
  std::vector<CartState> heldCarts;
  // The currency's decimals: every amount below is rounded to them where it is computed, so the
  // total proposed for payment, the amount paid and the total the sale is checked against agree.
  int moneyDecimals = 2;

  double roundMoney(double amount) const;
  double lineTotal(const CartItem& item) const { return roundMoney(item.total()); }
  double subtotal() const;
  double discountedSubtotal() const { return roundMoney(subtotal() - discount); }
  double tax() const;
  double grandTotal() const { return roundMoney(discountedSubtotal() + tax()); }
};

}  // namespace quellix
