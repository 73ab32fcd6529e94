/*
 * Derives the customer name and item count of a cart, and keeps the customer field in step with
 * it. A selected customer takes precedence over a typed name throughout.
 */
#include "core/screens/pos/cart_pane_text.h"


namespace quellix {

namespace {
// Empty text counts as blank too, as the search finds no other character.
bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }
}  // namespace

std::optional<std::string> heldCartCustomerName(const CartState& cart) {
  if (cart.selectedCustomer) return cart.selectedCustomer->name;
  if (cart.customCustomerName && !cart.customCustomerName->empty()) return cart.customCustomerName;
  return std::nullopt;
}

double heldCartItemCount(const CartState& cart) {
  double count = 0;
  for (const CartItem& item : cart.items) count += item.quantity;
  return count;
}

std::optional<std::string> mirroredCustomerText(const std::string& text, const CartState& cart) {
  if (cart.selectedCustomer) {
    // Text is returned only when it differs, so a field that already matches is not rewritten.
    if (cart.selectedCustomer->name != text) return cart.selectedCustomer->name;
    return std::nullopt;
  }
  if (cart.customCustomerName && !isBlank(*cart.customCustomerName)) {
    if (*cart.customCustomerName != text) return cart.customCustomerName;
    return std::nullopt;
  }
  // With no customer in the cart, an empty string clears the field, while none leaves it
  // untouched.
  if (!isBlank(text)) return std::string();
  return std::nullopt;
}

}  // namespace quellix
