/*
 * Checks the logic behind the cart pane without drawing it. Cart steps run through the real cart
 * notifier over a storage fixture, and the stock badge is worked out from the resulting cart
 * state. The customer tests cover what the name field should show for a given cart and which
 * stored customers a search finds.
 */
#include <gtest/gtest.h>

#include "core/inventory/cart/cart_providers.h"
#include "core/screens/pos/cart_pane_text.h"
#include "core/screens/pos/customer_search.h"
#include "core/screens/pos/product_availability.h"
#include "core/storage/storage_providers.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

TEST(CartPaneTest, StepsOfASecondaryUnitLineStopAtTheStock) {
  testing::StorageFixture fixture;
  ProviderContainer container{{localStorageServiceProvider.overrideWithValue(fixture.servicePtr())}};
  CartNotifier& cart = container.notifier(cartProvider);
  Product p;
  p.id = 1;
  p.unit = "pcs";
  p.secondaryUnit = "box";
  p.conversionFactor = 12;
  // 30 pieces at 12 to the box are 2.5 boxes, the most this line can hold.
  p.currentStock = 30;
  p.lowStockAlert = 5;
  cart.addProduct(p, "box");
  cart.addProduct(p, "box");
  // This is a copy taken at 2 boxes, so the step below asks for 3 and is cut to 2.5.
  const CartItem line = container.read(cartProvider).items.at(0);
  ASSERT_EQ(line.quantity, 2);
  cart.updateQuantity(line.id, line.quantity + 1);  // the stepper's "+"
  EXPECT_EQ(container.read(cartProvider).items.at(0).quantity, 2.5);
  const StockBadge badge = ProductAvailability::of(container.read(cartProvider)).badge(p);
  EXPECT_EQ(badge.count, 0);
  EXPECT_FALSE(badge.canTap());
  cart.updateQuantity(line.id, 1.5);  // the stepper's "−" from 2.5
  // 1.5 boxes are 18 pieces, which leaves 12 of the 30; the badge counts pieces, not boxes.
  EXPECT_EQ(ProductAvailability::of(container.read(cartProvider)).badge(p).count, 12);
}

// The result is the text the field must change to, or nothing when it can stay as it is. Blanks
// with no customer in the cart are left alone. A selected customer goes before a typed name.
TEST(CartPaneTest, CustomerFieldMirrorsTheCart) {
  CartState cart;
  EXPECT_EQ(mirroredCustomerText("Ram", cart), "");  // after a sale, hold or clear
  EXPECT_EQ(mirroredCustomerText("  ", cart), std::nullopt);
  cart.customCustomerName = "Hari";
  EXPECT_EQ(mirroredCustomerText("Har", cart), "Hari");
  EXPECT_EQ(mirroredCustomerText("Hari", cart), std::nullopt);
  Customer chosen;
  chosen.name = "Sita Gurung";
  cart.selectedCustomer = chosen;
  EXPECT_EQ(mirroredCustomerText("Sita", cart), "Sita Gurung");
  EXPECT_EQ(heldCartCustomerName(cart), "Sita Gurung");
  cart.selectedCustomer.reset();
  EXPECT_EQ(heldCartCustomerName(cart), "Hari");
  // An empty typed name counts as no name, so the held cart gets none rather than a blank one.
  cart.customCustomerName = "";
  EXPECT_EQ(heldCartCustomerName(cart), std::nullopt);
}

TEST(CartPaneTest, CustomerSearchCoversTheWholeOrganisation) {
  testing::StorageFixture fixture;
  auto add = [&](const std::string& name, const std::string& phone, bool active = true,
                 const std::string& org = "") {
    Customer c;
    c.orgId = org.empty() ? fixture.orgId() : org;
    c.name = name;
    c.phone = phone;
    c.isActive = active;
    fixture.db().write([&] { fixture.db().collection<Customer>().put(c); });
  };
  // More customers than one page of the customer list, the one sought sorting last.
  for (int i = 0; i < 40; ++i) add("Aaron " + std::to_string(100 + i), "98000" + std::to_string(100 + i));
  add("Zara Aaronson", "9841234567");
  add("Aaron Gone", "1", false);
  add("Aaron Elsewhere", "2", true, "another-org");

  const auto byName = searchPosCustomers(fixture.db(), fixture.orgId(), "aaronson");
  ASSERT_EQ(byName.size(), 1u);
  EXPECT_EQ(byName[0].name, "Zara Aaronson");
  // The digits sit in the middle of 9841234567: a phone matches on any part, not just its start.
  EXPECT_EQ(searchPosCustomers(fixture.db(), fixture.orgId(), "41234").at(0).name, "Zara Aaronson");
  // The 40 numbered Aarons and Zara Aaronson make 41. The inactive customer and the one of another
  // organisation stay out.
  EXPECT_EQ(searchPosCustomers(fixture.db(), fixture.orgId(), "aaron", 100).size(), 41u);
  EXPECT_TRUE(searchPosCustomers(fixture.db(), fixture.orgId(), "").empty());
  EXPECT_TRUE(searchPosCustomers(fixture.db(), fixture.orgId(), "gone").empty());
}

}  // namespace
}  // namespace quellix
