/*
 * Checks the sales cart through its provider: a CartNotifier call changes the cart, and the test
 * reads the new CartState back from the container. Lines may be in the base unit or in a larger
 * one, while stock and reservations are compared in base units. The tests cover merging and stock
 * limits, picked batches, discount and tax, held carts, customers and payment. The later ones
 * check how tax defaults of the organisation reach the cart, also when it loads late, and how
 * amounts are rounded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/inventory/cart/cart_providers.h"
#include "core/storage/storage_providers.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

class CartTest : public ::testing::Test {
 protected:
  // The fixture comes first because the container is built with its service, and cart refers to an
  // object from the container, so it comes last.
  testing::StorageFixture fixture;
  ProviderContainer container{{localStorageServiceProvider.overrideWithValue(fixture.servicePtr())}};
  CartNotifier& cart = container.notifier(cartProvider);
  // Reads the provider on each call, so every check sees the cart as the last change left it.
  const CartState& state() { return container.read(cartProvider); }

  // One box is 12 pcs and the price is for one pcs, so at a price of 10 a box costs 120.
  static Product product(int64_t id, double stock, double price = 10) {
    Product p;
    p.id = id;
    p.name = "P" + std::to_string(id);
    p.unit = "pcs";
    p.secondaryUnit = "box";
    p.conversionFactor = 12;
    p.currentStock = stock;
    p.sellingPrice = price;
    return p;
  }
  // The quantity is in the unit of the cart line, not in base units: 2 picked for a box line
  // reserves 24.
  static BatchSelection pick(int64_t batch, double quantity) {
    BatchSelection s;
    s.stockEntryId = batch;
    s.batchNumber = "B" + std::to_string(batch);
    s.quantity = quantity;
    return s;
  }
};

TEST_F(CartTest, StockLimitsUnitsAndMerging) {
  const Product p = product(1, 20);
  for (int i = 0; i < 10; ++i) cart.addProduct(p, "pcs");
  ASSERT_EQ(state().items.size(), 1u);
  EXPECT_EQ(state().items[0].quantity, 10);
  cart.addProduct(p, "box");  // 12 more base units would pass the 20 in stock
  EXPECT_EQ(state().items.size(), 1u);
  cart.addProduct(product(2, 100), "box");
  // The same product in another unit gets its own line. The two lines together hold 12 + 1 = 13
  // base units, and since no batch was picked, all 13 count as automatic batch quantity.
  cart.addProduct(product(2, 100), "pcs");
  EXPECT_EQ(state().items.size(), 3u);
  EXPECT_EQ(state().items[1].unitPrice(), 120);
  EXPECT_EQ(cart.getProductCartQuantity(2), 13);
  EXPECT_EQ(cart.getAutoBatchQuantitiesByProduct().at(2), 13);
}

TEST_F(CartTest, PickedBatchesMergeByBatchAndReserveBaseUnits) {
  const Product p = product(3, 500);
  cart.addProduct(p, "pcs", std::vector{pick(7, 2)});
  // The same batch joins the existing line, and both the line and its pick become 2 + 3 = 5. Batch
  // 8 below opens a second line.
  cart.addProduct(p, "pcs", std::vector{pick(7, 3)});
  ASSERT_EQ(state().items.size(), 1u);
  EXPECT_EQ(state().items[0].quantity, 5);
  EXPECT_EQ(state().items[0].selectedBatches->at(0).quantity, 5);
  cart.addProduct(p, "pcs", std::vector{pick(8, 1)});
  EXPECT_EQ(state().items.size(), 2u);

  cart.clearCart();
  cart.addProduct(p, "box", std::vector{pick(9, 2)});
  EXPECT_EQ(cart.getReservedQuantities().at(9), 24);
  EXPECT_EQ(container.read(reservedQuantitiesProvider).at(9), 24);
}

TEST_F(CartTest, UpdateQuantityRemovesClampsAndScalesPicks) {
  const Product p = product(4, 10);
  cart.addProduct(p, "pcs", std::vector{pick(1, 3), pick(2, 1)});
  const std::string id = state().items[0].id;
  // Going from 4 to 8 doubles each pick, so 3 and 1 become 6 and 2 and still add up to the line.
  cart.updateQuantity(id, 8);
  EXPECT_EQ(state().items[0].selectedBatches->at(0).quantity, 6);
  EXPECT_EQ(state().items[0].selectedBatches->at(1).quantity, 2);
  // 50 is cut down to the 10 in stock. Zero then removes the line, and an unknown id is ignored.
  cart.updateQuantity(id, 50);
  EXPECT_EQ(state().items[0].quantity, 10);
  cart.updateQuantity(id, 0);
  EXPECT_TRUE(state().items.empty());
  cart.updateQuantity("missing", 3);
  EXPECT_TRUE(state().items.empty());

  // Another line already holds the whole stock: the clamped line goes rather than stay at 0.
  const Product scarce = product(5, 12);
  cart.addProduct(scarce, "box");
  cart.addProduct(scarce, "pcs", std::vector{pick(9, 1)});
  ASSERT_EQ(state().items.size(), 2u);
  // The box already takes all 12 in stock, which leaves 0 for this line whatever quantity is asked
  // for.
  cart.updateQuantity(state().items[1].id, 4);
  ASSERT_EQ(state().items.size(), 1u);
  EXPECT_EQ(state().items[0].unit, "box");
}

TEST_F(CartTest, DiscountTaxAndTotals) {
  cart.addProduct(product(5, 10, 50), "pcs");
  cart.addProduct(product(5, 10, 50), "pcs");
  cart.setDiscount(150);  // above the subtotal of 100
  // Too large a discount is refused as a whole and not cut down to the subtotal.
  EXPECT_EQ(state().discount, 0);
  cart.setDiscount(20);
  cart.toggleTax(true);
  EXPECT_EQ(state().tax(), 0);  // no rate
  cart.setTaxRate(150);
  // A rate of 150 percent is refused, and the rate stays unset.
  EXPECT_FALSE(state().taxRate.has_value());
  cart.setTaxRate(13);
  // The discount comes off before tax: 100 - 20 = 80, and 13% on top gives 90.4.
  EXPECT_NEAR(state().grandTotal(), 80 * 1.13, 1e-9);
  cart.removeProduct(state().items[0].id);
  EXPECT_EQ(state().discountedSubtotal(), -20);  // the discount is not re-checked
}

TEST_F(CartTest, HoldRestoreAndCustomers) {
  // An empty cart is not put on hold.
  cart.holdCart();
  EXPECT_TRUE(state().heldCarts.empty());
  cart.toggleTax(true);
  cart.addProduct(product(6, 10), "pcs");
  cart.setCustomCustomerName(std::string("Ram"));
  cart.holdCart();
  EXPECT_TRUE(state().items.empty());
  // Holding takes the items out of the cart but leaves the tax switch as it was.
  EXPECT_TRUE(state().isTaxEnabled);
  ASSERT_EQ(state().heldCarts.size(), 1u);

  cart.addProduct(product(7, 10), "pcs");
  // Restoring swaps the carts: the one with product 7 was not empty, so it goes on hold. That is
  // why one held cart remains.
  cart.restoreCart(0);
  EXPECT_EQ(state().customCustomerName, "Ram");
  ASSERT_EQ(state().heldCarts.size(), 1u);
  EXPECT_EQ(state().heldCarts[0].items[0].product.id, 7);
  // There is no held cart at index 5, so nothing happens, and the one at index 0 is still there to
  // discard.
  cart.restoreCart(5);
  cart.discardHeldCart(0);
  EXPECT_TRUE(state().heldCarts.empty());

  Customer c;
  c.name = "Sita";
  // A chosen customer and a typed name exclude each other, so setting one clears the other.
  // Choosing no customer clears both.
  cart.selectCustomer(c);
  EXPECT_FALSE(state().customCustomerName.has_value());
  cart.setCustomCustomerName(std::string("Hari"));
  EXPECT_FALSE(state().selectedCustomer.has_value());
  cart.selectCustomer(std::nullopt);
  EXPECT_FALSE(state().customCustomerName.has_value());
  EXPECT_FALSE(state().selectedCustomer.has_value());

  cart.setPaymentMethod(PaymentMethod::split);
  for (int i = 0; i < 3; ++i) cart.addPaymentAllocation(PaymentAllocation{PaymentMethod::cash, 1, std::nullopt});
  // Changing the payment method drops the split amounts entered for the previous one.
  cart.setPaymentMethod(PaymentMethod::bank);
  EXPECT_TRUE(state().paymentAllocations.empty());
}

TEST(CartTaxDefaultsTest, OrganisationTaxSettingsApplyOnce) {
  testing::StorageFixture fixture;
  Organization org = fixture.organization();
  org.enableTax = true;
  org.defaultTaxRate = 13;
  // Saved before the container exists, so the first read of the cart already finds the defaults.
  fixture.service().saveOrganization(org);
  ProviderContainer container{{localStorageServiceProvider.overrideWithValue(fixture.servicePtr())}};
  const CartState& state = container.read(cartProvider);
  EXPECT_TRUE(state.isTaxEnabled);
  EXPECT_EQ(state.taxRate, 13);
}

// The organisation still loading when the cart is made: its defaults apply when it arrives,
// without waiting for the cashier's next action, and never over what the cashier set meanwhile.
TEST(CartTaxDefaultsTest, DefaultsApplyWhenTheOrganisationArrivesAndKeepTheCashiersChoice) {
  struct Case {
    const char* name;
    std::function<void(CartNotifier&)> cashier;
    bool taxEnabled;
    std::optional<double> rate;
  };
  // The choice of the cashier is kept for each setting separately. Switching tax off still takes
  // the rate of 13, and a rate of 5 still lets the organisation switch tax on.
  const Case cases[] = {
      {"no choice", [](CartNotifier&) {}, true, 13},
      {"switched off", [](CartNotifier& c) { c.toggleTax(false); }, false, 13},
      {"rate set", [](CartNotifier& c) { c.setTaxRate(5); }, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::StorageFixture fixture;
    Organization org = fixture.organization();
    org.enableTax = true;
    org.defaultTaxRate = 13;
    org.currency = "JPY";
    fixture.service().saveOrganization(org);
    // The provider override shares this flag. Changing it has no effect until invalidate makes the
    // override run again.
    auto arrived = std::make_shared<bool>(false);
    ProviderContainer container{
        {localStorageServiceProvider.overrideWithValue(fixture.servicePtr()),
         organizationProvider.overrideWith(
             [arrived, org](AsyncRef<std::optional<Organization>>&) -> AsyncValue<std::optional<Organization>> {
               if (!*arrived) return AsyncValue<std::optional<Organization>>::loading();
               return std::optional<Organization>(org);
             })}};
    // Creates the cart while the organisation is still loading, so tax starts switched off.
    CartNotifier& cart = container.notifier(cartProvider);
    EXPECT_FALSE(container.read(cartProvider).isTaxEnabled);
    c.cashier(cart);
    *arrived = true;
    container.invalidate(organizationProvider);
    const CartState& state = container.read(cartProvider);
    EXPECT_EQ(state.isTaxEnabled, c.taxEnabled);
    EXPECT_EQ(state.taxRate, c.rate);
    // The yen has no decimal places. The currency, too, reaches the cart only with the
    // organisation.
    EXPECT_EQ(state.moneyDecimals, 0);
  }
}

// Amounts are rounded to the currency's decimals where they are computed: 189.80 with 13% tax
// is 214.47, not 214.474.
TEST_F(CartTest, AmountsAreRoundedToTheCurrencysDecimals) {
  cart.addProduct(product(5, 10, 94.9), "pcs");
  cart.addProduct(product(5, 10, 94.9), "pcs");
  cart.toggleTax(true);
  cart.setTaxRate(13);
  // Two at 94.90 make 189.80. The tax of 24.674 becomes 24.67 before it is added, which gives
  // 214.47.
  EXPECT_EQ(state().subtotal(), 189.8);
  EXPECT_EQ(state().tax(), 24.67);
  EXPECT_EQ(state().grandTotal(), 214.47);
  cart.setDiscount(0.125);
  // The discount is rounded when it is set, from 0.125 to 0.13, so the subtraction gives 189.67.
  EXPECT_EQ(state().discount, 0.13);
  EXPECT_EQ(state().discountedSubtotal(), 189.67);
  // A line price with more decimals than the currency has.
  cart.clearCart();
  cart.addProduct(product(6, 10, 33.3333), "pcs");
  EXPECT_EQ(state().lineTotal(state().items[0]), 33.33);
}

}  // namespace
}  // namespace quellix
