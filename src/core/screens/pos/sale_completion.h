#pragma once

#include <exception>
#include <optional>
#include <string>

#include "core/backend/auth_user.h"
#include "core/model/invoice.h"
#include "core/model/organization.h"
#include "core/screens/pos/payment_dialog_state.h"

namespace quellix {

class CartNotifier;
class UserProfileStore;
struct CartState;

// The name the payment dialog shows for the buyer: the chosen customer's, else the typed one
// (possibly blank, which is a walk-in sale).
std::string paymentCustomerName(const CartState& cart);
bool paymentHasCustomer(const CartState& cart);

// Hands `plan` to the cart and sells it, returning the stored invoice. Throws quellix::Error
// "Org ID missing" without an organisation; the cart's own refusals propagate unchanged, and
// the cart keeps its lines when the sale fails.
Invoice completeSale(CartNotifier& cart, const std::optional<std::string>& orgId, const PaymentPlan& plan);

// The name at the head of the receipt: the organisation's, else the signed-in account's profile
// name or e-mail, else (nobody signed in) the first profile's name, else "User".
std::string receiptBusinessName(const Organization& organization, const std::optional<AuthUser>& account,
                                const UserProfileStore& profiles);

// A failure of the sale as the error dialog shows it: "Exception: " and the message, a failure of
// the books' storage in the words of `l10n`.
std::string saleFailureText(const std::exception_ptr& failure, const AppLocalizations& l10n);

}  // namespace quellix
