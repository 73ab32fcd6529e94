#include "core/screens/pos/sale_completion.h"
#include "core/screens/pos/shown_failure_text.h"

#include "core/identity/user_profile_store.h"
#include "core/inventory/cart/cart_notifier.h"
#include "core/util/error.h"

namespace quellix {

namespace {

std::string trimmedSaleText(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string paymentCustomerName(const CartState& cart) {
  if (cart.selectedCustomer) return cart.selectedCustomer->name;
  return cart.customCustomerName.value_or(std::string());
}

bool paymentHasCustomer(const CartState& cart) { return !trimmedSaleText(paymentCustomerName(cart)).empty(); }

Invoice completeSale(CartNotifier& cart, const std::optional<std::string>& orgId, const PaymentPlan& plan) {
  if (!orgId) throw Error("Org ID missing");
  cart.clearPaymentAllocations();
  cart.setPaymentMethod(plan.method);
  for (const PaymentAllocation& allocation : plan.allocations) cart.addPaymentAllocation(allocation);
  return cart.checkout(*orgId, plan.amountPaid);
}

std::string receiptBusinessName(const Organization& organization, const std::optional<AuthUser>& account,
                                const UserProfileStore& profiles) {
  if (std::string name = trimmedSaleText(organization.name); !name.empty()) return name;
  if (account) {
    if (const std::optional<UserProfile> profile = profiles.getUserProfile(account->id)) {
      if (std::string name = trimmedSaleText(profile->name); !name.empty()) return name;
    }
    if (std::string email = trimmedSaleText(account->email.value_or(std::string())); !email.empty()) return email;
  } else if (const std::optional<UserProfile> profile = profiles.getFirstUserProfile()) {
    if (std::string name = trimmedSaleText(profile->name); !name.empty()) return name;
  }
  return "User";
}

std::string saleFailureText(const std::exception_ptr& failure, const AppLocalizations& l10n) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return "Exception: " + shownFailureText(error, l10n);
  } catch (...) {
    return "Exception: unknown error";
  }
}

}  // namespace quellix
