/*
 * Runs cart checkout end to end: lines, discount, tax and payment rows go in through the cart
 * notifier, checkout turns them into an invoice, and the tests then look at the invoice, the
 * ledgers, the stock and the cart that is left. The provider container is given the fixture's own
 * storage, account and scheduler, so the fixture's helpers read the same data that checkout
 * writes. A refused checkout arrives as an `Error`, whose text the tests compare.
 */
#include <gmock/gmock.h>

#include <string>
#include <utility>

#include "../inventory_fixture.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/inventory/invoices/invoice_providers.h"
#include "core/state/runtime_providers.h"

namespace quellix::testing {
namespace {

class CheckoutTest : public InventoryTest {
 protected:
  // The scheduler belongs to `storage_`, so the shared pointer gets a deleter that does nothing; a
  // normal one would delete an object it does not own. Rice sells at 10 a piece and 12 pieces make
  // a box, hence 120 a box.
  CheckoutTest()
      : container_({localStorageServiceProvider.overrideWithValue(storage_.servicePtr()),
                    authServiceProvider.overrideWithValue(auth_),
                    schedulerProvider.overrideWithValue(
                        std::shared_ptr<Scheduler>(&storage_.scheduler(), [](Scheduler*) {}))}),
        cart_(container_.notifier(cartProvider)) {
    Product p = addProduct("Rice", 60, 100, 6000);
    p.unit = "pcs";
    p.secondaryUnit = std::string("box");
    p.conversionFactor = 12;
    p.sellingPrice = 10;
    inventory_->updateProduct(p);
    rice_ = p;
    batch_ = addBatch(rice_, 100, 60, now(), std::string("B-7"));
  }

  const CartState& cart() { return container_.read(cartProvider); }
  // `count` units of rice at 10 each, in pieces.
  void addRice(int count) {
    // Repeated adds of the same product and unit gather in one line: ten calls give a single line
    // of 100.
    for (int i = 0; i < count; ++i) cart_.addProduct(rice_, "pcs");
  }
  // Returns an empty string when checkout succeeds, so a comparison with an expected message fails
  // in that case.
  std::string failure(double paid) {
    try {
      cart_.checkout(orgId(), paid);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }
  PaymentAllocation allocation(PaymentMethod method, double amount, std::optional<int64_t> ledgerId = std::nullopt) {
    PaymentAllocation a;
    a.method = method;
    a.amount = amount;
    a.ledgerId = ledgerId;
    return a;
  }

  // Must stay declared before `cart_`, which is bound during construction to a notifier taken from
  // it.
  ProviderContainer container_;
  CartNotifier& cart_;
  Product rice_;
  StockEntry batch_;
};

TEST_F(CheckoutTest, WalkInPaidInFullEmptiesTheCartAndKeepsTaxSettings) {
  cart_.toggleTax(false);
  cart_.setTaxRate(13);
  addRice(10);
  cart_.setDiscount(5);

  const Invoice invoice = cart_.checkout(orgId(), 95);
  EXPECT_EQ(invoice.partyName, "Walk-in Customer");
  EXPECT_EQ(invoice.partyType, "walkin");
  EXPECT_EQ(invoice.partyId, 0);
  EXPECT_EQ(invoice.status, InvoiceStatus::paid);
  EXPECT_EQ(invoice.balanceDue, 0);
  EXPECT_EQ(invoice.taxAmount, 0);
  // The rate stays on the invoice although tax is off: 10 x 10 less the discount of 5 is 95, with
  // nothing added.
  EXPECT_EQ(invoice.taxRate, 13);
  EXPECT_EQ(invoice.grandTotal, 95);
  EXPECT_EQ(invoice.invoiceNumber, std::to_string(now().millisecondsSinceEpoch()));
  ASSERT_EQ(invoice.items.size(), 1u);
  EXPECT_EQ(invoice.items[0].lineTotal, 100);
  EXPECT_EQ(balance("Cash"), 95);

  EXPECT_TRUE(cart().items.empty());
  EXPECT_EQ(cart().paymentMethod, PaymentMethod::cash);
  EXPECT_EQ(cart().discount, 0);
  EXPECT_FALSE(cart().isTaxEnabled);
  EXPECT_EQ(cart().taxRate, 13);
}

// The total proposed for payment is what the walk-in pays and what the sale is checked against.
TEST_F(CheckoutTest, ARoundedTotalPaidInFullPassesTheWalkInCheck) {
  // Only the test's copy changes, and the cart prices from the product it is handed. 2 x 94.9 is
  // 189.8, 13% of that is 24.674, and the sum of 214.474 becomes 214.47.
  rice_.sellingPrice = 94.9;
  cart_.addProduct(rice_, "pcs");
  cart_.addProduct(rice_, "pcs");
  cart_.toggleTax(true);
  cart_.setTaxRate(13);
  const double proposed = cart().grandTotal();
  ASSERT_EQ(proposed, 214.47);
  const Invoice invoice = cart_.checkout(orgId(), proposed);
  EXPECT_EQ(invoice.status, InvoiceStatus::paid);
  EXPECT_EQ(invoice.grandTotal, 214.47);
  EXPECT_EQ(invoice.taxAmount, 24.67);
  EXPECT_EQ(invoice.items[0].lineTotal, 189.8);
  EXPECT_NEAR(balance("Cash"), 214.47, 1e-9);
}

TEST_F(CheckoutTest, RefusalsLeaveTheCartAsItWas) {
  EXPECT_EQ(failure(0), "Cart is empty");
  addRice(10);
  // Money is compared in whole cents: a cent short is credit for a walk-in.
  EXPECT_EQ(failure(99.99), "Credit sales require a registered Customer. Please enter a name.");

  // Split allocations must come to the amount paid exactly in cents (40.005 is 40.01).
  cart_.setPaymentMethod(PaymentMethod::split);
  for (const auto& [second, sum] : {std::pair{40.02, "100.02"}, std::pair{40.005, "100.01"}}) {
    // A refused checkout keeps its payment rows, so without this the second round would add up
    // four of them.
    cart_.clearPaymentAllocations();
    cart_.addPaymentAllocation(allocation(PaymentMethod::cash, 60));
    cart_.addPaymentAllocation(allocation(PaymentMethod::bank, second));
    EXPECT_EQ(failure(100),
              std::string("Payment allocations (") + sum + ") do not match total paid amount (100.0).");
  }
  EXPECT_EQ(cart().items.size(), 1u);
  EXPECT_EQ(cart().paymentAllocations.size(), 2u);
  EXPECT_TRUE(db().collection<Invoice>().filter().findAll().empty());

  // 1000 + 1242.82 is 2242.8199999999997 in doubles, and still pays 2242.82 in full.
  rice_.sellingPrice = 224.282;
  // This has to drop the old payment rows as well as the lines, or the 60 and 40.005 from above
  // would spoil the new split.
  cart_.clearCart();
  addRice(10);
  ASSERT_EQ(cart().grandTotal(), 2242.82);
  cart_.setPaymentMethod(PaymentMethod::split);
  cart_.addPaymentAllocation(allocation(PaymentMethod::cash, 1000));
  cart_.addPaymentAllocation(allocation(PaymentMethod::cash, 1242.82));
  const Invoice paid = cart_.checkout(orgId(), 1000 + 1242.82);
  EXPECT_EQ(paid.status, InvoiceStatus::paid);
  EXPECT_EQ(paid.paidAmount, 2242.82);
  EXPECT_EQ(paid.balanceDue, 0);
}

TEST_F(CheckoutTest, CustomerSalesAndBalanceDue) {
  const Customer chosen = addCustomer("Sita");
  struct Case {
    double paid;
    InvoiceStatus status;
    double due;
  };
  // The sale is 100 each time; 100.004 rounds to 100.00 and so counts as paid in full.
  for (const Case& c : {Case{40, InvoiceStatus::partiallyPaid, 60}, Case{0, InvoiceStatus::confirmed, 100},
                        Case{100.004, InvoiceStatus::paid, 0}}) {
    SCOPED_TRACE(c.paid);
    addRice(10);
    cart_.selectCustomer(chosen);
    // Invoice numbers come from the clock's milliseconds, so each sale needs a time of its own.
    storage_.clock().advanceMilliseconds(1);
    const Invoice invoice = cart_.checkout(orgId(), c.paid);
    EXPECT_EQ(invoice.status, c.status);
    EXPECT_DOUBLE_EQ(invoice.balanceDue, c.due);
    EXPECT_EQ(invoice.partyId, chosen.id);
  }
  // 60 and 100 stay owed from the first two sales; the tolerance leaves room for the 0.004 paid
  // over in the third.
  EXPECT_NEAR(db().collection<Customer>().get(chosen.id)->currentBalance, 160, 0.01);
}

TEST_F(CheckoutTest, TypedNameIsStoredOnceAndReusedOnRetry) {
  addRice(10);
  cart_.setCustomCustomerName("  Hari Bahadur  ");
  // Enough rice for the cart, but a picked batch that no longer exists fails the sale itself.
  BatchSelection gone;
  gone.stockEntryId = 999;
  gone.batchNumber = "GONE";
  gone.quantity = 1;
  // The pick keeps this line apart from the plain one, which is why it can be removed below as
  // `items[1]`.
  cart_.addProduct(rice_, "pcs", std::vector{gone});
  EXPECT_EQ(failure(0), "Batch GONE no longer has sufficient stock");
  // The customer outlives the failed sale and is now selected in the cart, so the retry uses that
  // record instead of storing a second one.
  ASSERT_TRUE(cart().selectedCustomer.has_value());
  EXPECT_EQ(cart().selectedCustomer->name, "Hari Bahadur");

  cart_.removeProduct(cart().items[1].id);
  const Invoice invoice = cart_.checkout(orgId(), 0);
  EXPECT_EQ(invoice.partyName, "Hari Bahadur");
  EXPECT_EQ(invoice.status, InvoiceStatus::confirmed);
  EXPECT_EQ(db().collection<Customer>().filter().findAll().size(), 1u);
}

TEST_F(CheckoutTest, BankRowAndPicksReachTheSaleInBaseUnits) {
  const int64_t bank = addPartyLedger("Nabil Bank", "Current Assets");
  BatchSelection pick;
  pick.stockEntryId = batch_.id;
  pick.batchNumber = "B-7";
  // Counted in the line's unit: 2 boxes are 24 pieces, which leaves 76 of the batch's 100.
  pick.quantity = 2;
  // Differs from the batch's cost of 60 to show which one values the sale: 24 x 5 is 120, where 24
  // x 60 would be 1440.
  pick.unitCost = 5;
  cart_.addProduct(rice_, "box", std::vector{pick});
  cart_.setPaymentMethod(PaymentMethod::bank);
  cart_.addPaymentAllocation(allocation(PaymentMethod::bank, 240, bank));

  const Invoice invoice = cart_.checkout(orgId(), 240);
  EXPECT_EQ(invoice.grandTotal, 240);
  EXPECT_EQ(remaining(batch_), 76);
  EXPECT_EQ(balance("Nabil Bank"), 240);
  EXPECT_EQ(balance("Cash"), 0);
  const StockEntry sale = movement(rice_, StockEntryType::sale);
  EXPECT_EQ(sale.quantity, -24);
  EXPECT_EQ(sale.totalValue, -120);  // valued at the picked cost
}

}  // namespace
}  // namespace quellix::testing
