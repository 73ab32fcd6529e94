#include <map>

#include "core/inventory/invoices/stock_already_consumed_exception.h"
#include "invoice_fixture.h"

namespace quellix::testing {
namespace {

// Voids of invoices that returns already named: the books end as if neither had happened.
class VoidWithReturnsTest : public InvoiceTest, public ::testing::WithParamInterface<InventoryValuationMethod> {
 protected:
  VoidWithReturnsTest() {
    setValuation(GetParam());
    tea_ = addProduct("Tea", 4);
  }

  Invoice buy(double quantity, double rate, std::optional<Vendor> vendor = std::nullopt) {
    Invoice invoice = purchase(quantity * rate, 0, vendor ? std::optional<int64_t>(vendor->id) : std::nullopt);
    std::optional<std::vector<PaymentAllocation>> paid;
    if (!vendor) paid = std::vector{pay(PaymentMethod::cash, quantity * rate)};
    return invoices_->createPurchaseInvoice(invoice, {line(tea_, quantity, rate)}, paid);
  }
  void salesReturn(double quantity, double refund, const std::string& reference, std::optional<Customer> to) {
    SalesReturnRequest r;
    r.orgId = orgId();
    r.productId = tea_.id;
    r.quantity = quantity;
    r.refundAmount = refund;
    r.invoiceReference = reference;
    if (to) {
      r.settleOnAccount = true;
      r.customerId = to->id;
    }
    inventory_->recordSalesReturn(r);
  }
  void purchaseReturn(double quantity, double refund, const std::string& reference, std::optional<Vendor> to) {
    PurchaseReturnRequest r;
    r.orgId = orgId();
    r.productId = tea_.id;
    r.quantity = quantity;
    r.refundAmount = refund;
    r.invoiceReference = reference;
    if (to) {
      r.settleOnAccount = true;
      r.vendorId = to->id;
    }
    inventory_->recordPurchaseReturn(r);
  }

  std::map<std::string, double> ledgerBalances() {
    std::map<std::string, double> out;
    for (const Ledger& l : db().collection<Ledger>().filter().orgIdEqualTo(orgId()).findAll()) {
      if (l.currentBalance != 0) out[l.name] = l.currentBalance;
    }
    return out;
  }
  void expectLedgersAsBefore(const std::map<std::string, double>& before) {
    std::map<std::string, double> after = ledgerBalances();
    for (auto& [name, amount] : after) {
      const auto was = before.find(name);
      EXPECT_NEAR(amount, was == before.end() ? 0 : was->second, 1e-9) << name;
    }
    for (const auto& [name, amount] : before) EXPECT_TRUE(after.count(name)) << name;
  }
  double openBatches() {
    double held = 0;
    for (const StockEntry& b : inventory_->getAvailableBatches(orgId(), tea_.id)) held += b.remainingQuantity;
    return held;
  }

  Product tea_;
};

// A credit sale of 10 for 100, 4 of them brought back against its number, then the void.
TEST_P(VoidWithReturnsTest, ASaleVoidTakesTheReturnsAgainstItIntoAccount) {
  for (const bool onAccount : {true, false}) {
    SCOPED_TRACE(onAccount ? "credited to the customer" : "refunded in cash");
    const Customer asha = addCustomer(onAccount ? "Asha" : "Bina");
    buy(20, 4);
    const double stock = product(tea_.id).currentStock;
    const double value = product(tea_.id).stockValue;
    const auto before = ledgerBalances();

    Invoice invoice = sale(100, 0, "customer", asha.id);
    const Invoice sold = invoices_->createSaleInvoice(invoice, {line(tea_, 10, 10)}, std::nullopt, {});
    salesReturn(4, 40, sold.invoiceNumber, onAccount ? std::optional(asha) : std::nullopt);
    // A return that names no invoice stays.
    salesReturn(1, 10, "", std::nullopt);
    storage_.clock().advanceMilliseconds(1000);
    invoices_->voidSaleInvoice(orgId(), sold.id);

    EXPECT_NEAR(product(tea_.id).currentStock, stock + 1, 1e-9);
    EXPECT_NEAR(product(tea_.id).stockValue, value + 4, 1e-9);
    EXPECT_NEAR(db().collection<Customer>().get(asha.id)->currentBalance, 0, 1e-9);
    EXPECT_NEAR(balance("Inventory"), product(tea_.id).stockValue, 1e-9);
    if (GetParam() == InventoryValuationMethod::fifo) {
      EXPECT_NEAR(openBatches(), product(tea_.id).currentStock, 1e-9);
    }

    // Without the loose return, every ledger stands where it stood before the sale.
    auto expected = before;
    expected["Inventory"] += 4;
    expected["Cost of Goods Sold"] -= 4;
    expected["Sales Returns and Allowances"] += 10;
    expected["Cash"] -= 10;
    for (auto it = expected.begin(); it != expected.end();) it = it->second == 0 ? expected.erase(it) : std::next(it);
    expectLedgersAsBefore(expected);
  }
}

// 10 bought earlier at 4; 10 more at 5 on credit, 4 sent back against that purchase, then its void.
TEST_P(VoidWithReturnsTest, APurchaseVoidTakesTheReturnsAgainstItIntoAccount) {
  const Vendor hari = addVendor("Hari");
  buy(10, 4);
  const auto before = ledgerBalances();
  const Invoice bought = buy(10, 5, hari);
  purchaseReturn(4, 20, bought.invoiceNumber, hari);
  storage_.clock().advanceMilliseconds(1000);
  invoices_->voidPurchaseInvoice(orgId(), bought.id);

  EXPECT_NEAR(product(tea_.id).currentStock, 10, 1e-9);
  EXPECT_NEAR(product(tea_.id).stockValue, 40, 1e-9);
  EXPECT_NEAR(db().collection<Vendor>().get(hari.id)->currentBalance, 0, 1e-9);
  expectLedgersAsBefore(before);
  if (GetParam() == InventoryValuationMethod::fifo) {
    EXPECT_NEAR(openBatches(), 10, 1e-9);
  }
}

// The return drew the purchase's own batch: those units went back to the vendor, not into sales.
TEST_P(VoidWithReturnsTest, GoodsSentBackFromThePurchasesOwnBatchDoNotStopItsVoid) {
  const Vendor hari = addVendor("Hari");
  const Invoice bought = buy(10, 5, hari);
  purchaseReturn(4, 20, bought.invoiceNumber, hari);
  invoices_->voidPurchaseInvoice(orgId(), bought.id);
  EXPECT_NEAR(product(tea_.id).currentStock, 0, 1e-9);
  EXPECT_NEAR(product(tea_.id).stockValue, 0, 1e-9);
  EXPECT_NEAR(balance("Inventory"), 0, 1e-9);
  EXPECT_NEAR(db().collection<Vendor>().get(hari.id)->currentBalance, 0, 1e-9);
}

// Bought 10 at 10, sold 8: the void would take out goods that are gone, under either method.
TEST_P(VoidWithReturnsTest, APurchaseWhoseGoodsWereSoldIsRefusedNamingWhatWasConsumed) {
  const Invoice bought = buy(10, 10);
  Invoice invoice = sale(96);
  invoices_->createSaleInvoice(invoice, {line(tea_, 8, 12)}, std::nullopt, {pay(PaymentMethod::cash, 96)});
  const Footprint before = footprint();
  try {
    invoices_->voidPurchaseInvoice(orgId(), bought.id);
    FAIL() << "voided";
  } catch (const StockAlreadyConsumedException& e) {
    EXPECT_DOUBLE_EQ(e.consumed(), 8);
    EXPECT_DOUBLE_EQ(e.total(), 10);
  }
  EXPECT_EQ(footprint(), before);
  EXPECT_EQ(storedInvoice(bought.id).status, InvoiceStatus::confirmed);
}

// Sold short under weighted average, then goods back at a lower cost: the next sale's cost is
// below zero, and "Inventory" must still move with the stock value.
TEST_P(VoidWithReturnsTest, ASaleAtACostBelowZeroMovesInventoryWithTheStockValue) {
  if (GetParam() != InventoryValuationMethod::weightedAverage) GTEST_SKIP() << "batches price FIFO sales";
  const Product salt = addProduct("Salt", 10);
  Invoice first = sale(80);
  invoices_->createSaleInvoice(first, {line(salt, 8, 10)}, std::nullopt, {pay(PaymentMethod::cash, 80)});
  SalesReturnRequest r;
  r.orgId = orgId();
  r.productId = salt.id;
  r.quantity = 9;
  r.refundAmount = 90;
  r.restockUnitCost = 5;
  inventory_->recordSalesReturn(r);
  ASSERT_NEAR(product(salt.id).stockValue, -35, 1e-9);
  ASSERT_NEAR(product(salt.id).costPrice, -35, 1e-9);

  Invoice second = sale(10);
  invoices_->createSaleInvoice(second, {line(salt, 1, 10)}, std::nullopt, {pay(PaymentMethod::cash, 10)});
  EXPECT_NEAR(product(salt.id).stockValue, 0, 1e-9);
  EXPECT_NEAR(balance("Inventory"), 0, 1e-9);
  EXPECT_NEAR(balance("Cost of Goods Sold"), 80 - 45 - 35, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(BothMethods, VoidWithReturnsTest,
                         ::testing::Values(InventoryValuationMethod::fifo, InventoryValuationMethod::weightedAverage),
                         [](const auto& info) {
                           return info.param == InventoryValuationMethod::fifo ? "Fifo" : "WeightedAverage";
                         });

}  // namespace
}  // namespace quellix::testing
