#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/inventory/cart/cart_notifier.h"
#include "core/inventory/customer_service_provider.h"
#include "core/inventory/invoices/invoice_providers.h"
#include "core/inventory/party_list_providers.h"
#include "core/inventory/posting_checks.h"
#include "core/storage/storage_providers.h"
#include "core/util/error.h"
#include "core/util/money.h"
#include "core/util/number_text.h"

namespace quellix {

namespace {

struct Party {
  int64_t id = 0;
  std::string name = "Walk-in Customer";
  std::string type = "walkin";
};

// The cart's allocations in whole cents.
std::vector<PaymentAllocation> allocationsInCents(const CartState& cart) {
  std::vector<PaymentAllocation> allocations = cart.paymentAllocations;
  for (PaymentAllocation& allocation : allocations) allocation.amount = money::roundToCents(allocation.amount);
  return allocations;
}

// `amountPaid` is in whole cents already. Split allocations must come to exactly that many cents:
// the sale debits each of them, and its entry balances to the cent.
std::vector<PaymentAllocation> allocationsFor(const CartState& cart, double amountPaid) {
  if (cart.paymentMethod == PaymentMethod::split) {
    std::vector<PaymentAllocation> allocations = allocationsInCents(cart);
    int64_t sumCents = 0;
    for (const PaymentAllocation& allocation : allocations) sumCents += money::toCents(allocation.amount);
    if (sumCents != money::toCents(amountPaid)) {
      throw Error("Payment allocations (" + shortestDoubleText(money::fromCents(sumCents)) +
                  ") do not match total paid amount (" + shortestDoubleText(amountPaid) + ").");
    }
    return allocations;
  }
  // The payment dialog hands over its single row with the ledger that receives it.
  if (!cart.paymentAllocations.empty()) return allocationsInCents(cart);
  if (amountPaid > 0) {
    PaymentAllocation allocation;
    allocation.method = cart.paymentMethod;
    allocation.amount = amountPaid;
    return {allocation};
  }
  return {};
}

std::vector<InvoiceLine> invoiceLinesFor(const CartState& cart) {
  std::vector<InvoiceLine> lines;
  lines.reserve(cart.items.size());
  for (const CartItem& item : cart.items) {
    InvoiceLine line;
    line.productId = item.product.id;
    line.productName = item.product.name;
    line.sku = item.product.sku;
    line.quantity = item.quantity;
    line.unit = item.unit;
    line.transactionUnit = item.unit;
    line.transactionQuantity = item.quantity;
    line.transactionUnitPrice = item.unitPrice();
    line.rate = item.unitPrice();
    line.lineTotal = cart.lineTotal(item);
    lines.push_back(std::move(line));
  }
  return lines;
}

// The picks of every picked line, per product, in base units and in cart order.
std::optional<InvoiceService::BatchPicks> batchPicksFor(const CartState& cart) {
  InvoiceService::BatchPicks picks;
  for (const CartItem& item : cart.items) {
    if (item.isAutoBatch || !item.selectedBatches) continue;
    std::vector<BatchPick>& productPicks = picks[item.product.id];
    for (const BatchSelection& selection : *item.selectedBatches)
      productPicks.push_back(selection.toBatchPick(item.baseFactor()));
  }
  if (picks.empty()) return std::nullopt;
  return picks;
}

}  // namespace

Invoice CartNotifier::checkout(const std::string& orgId, double typedAmountPaid) {
  if (state().items.empty()) throw Error("Cart is empty");
  // Money at the counter is decided in whole cents: a sale paid 1000 + 1242.82 is paid in full
  // whatever the sum of the two doubles comes to.
  posting::requireFinite(typedAmountPaid, "The amount paid");
  const double amountPaid = money::roundToCents(typedAmountPaid);

  Party party;
  if (state().selectedCustomer) {
    party = {state().selectedCustomer->id, state().selectedCustomer->name, "customer"};
  } else if (std::optional<std::string> typed =
                 state().customCustomerName ? party_lists::searchArgument(*state().customCustomerName)
                                            : std::nullopt) {
    Customer customer;
    customer.orgId = orgId;
    customer.name = *typed;
    customer.isActive = true;
    ref().read(customerServiceProvider)->createCustomer(customer);
    // From here on the cart bills the stored customer: a retry must not store the name again.
    selectCustomer(customer);
    party = {customer.id, customer.name, "customer"};
  }

  const CartState cart = state();
  const double total = cart.grandTotal();
  const int64_t dueCents = money::toCents(total) - money::toCents(amountPaid);
  if (dueCents > 0 && party.type == "walkin") {
    throw Error("Credit sales require a registered Customer. Please enter a name.");
  }
  std::vector<PaymentAllocation> allocations = allocationsFor(cart, amountPaid);

  const DateTime now = ref().read(localStorageServiceProvider)->clock().now();
  Invoice invoice;
  invoice.orgId = orgId;
  invoice.invoiceNumber = std::to_string(now.millisecondsSinceEpoch());
  invoice.type = InvoiceType::sale;
  invoice.partyId = party.id;
  invoice.partyType = party.type;
  invoice.partyName = party.name;
  invoice.date = now;
  invoice.dueDate = now;
  invoice.subtotal = cart.subtotal();
  invoice.discountAmount = cart.discount;
  invoice.taxableAmount = cart.discountedSubtotal();
  invoice.taxRate = cart.taxRate;
  invoice.taxAmount = cart.tax();
  invoice.grandTotal = total;
  invoice.paidAmount = amountPaid;
  invoice.paymentMethod = cart.paymentMethod;
  if (dueCents > 0) {
    invoice.balanceDue = money::fromCents(dueCents);
    invoice.status = amountPaid > 0 ? InvoiceStatus::partiallyPaid : InvoiceStatus::confirmed;
  } else {
    invoice.balanceDue = 0;
    invoice.status = InvoiceStatus::paid;
  }

  Invoice stored = ref().read(invoiceServiceProvider)
                       ->createSaleInvoice(invoice, invoiceLinesFor(cart), batchPicksFor(cart), std::move(allocations));
  clearCart();
  return stored;
}

}  // namespace quellix
