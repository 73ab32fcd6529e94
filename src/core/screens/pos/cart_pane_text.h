#pragma once

#include <optional>
#include <string>

#include "core/inventory/cart/cart_state.h"

namespace quellix {

// The title of a held cart in the held-orders list: its customer, its typed name, or none for a
// walk-in sale (the caller shows its own text then).
std::optional<std::string> heldCartCustomerName(const CartState& cart);
// The sum of the held cart's line quantities.
double heldCartItemCount(const CartState& cart);

// The customer field follows the cart: the text it must take now, or none to leave what the
// cashier typed.
std::optional<std::string> mirroredCustomerText(const std::string& text, const CartState& cart);

}  // namespace quellix
