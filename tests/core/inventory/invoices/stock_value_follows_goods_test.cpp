#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/inventory/invoices/stock_already_consumed_exception.h"
#include "random_books.h"

namespace quellix::testing {
namespace {

int64_t cents(double amount) { return std::llround(amount * 100); }

// A product's value follows its goods: whatever moved them, stock value, open batches (FIFO) and
// "Inventory" agree to the cent, and goods that are all gone leave no value behind.
class StockValueFollowsGoodsTest : public InvoiceTest {
 protected:
  Product makeProduct(InventoryValuationMethod method, const std::string& name = "Tea") {
    setValuation(method);
    method_ = method;
    tea_ = addProduct(name, 0);
    return tea_;
  }

  void opening(double quantity, double unitCost) {
    OpeningStockRequest r;
    r.orgId = orgId();
    r.productId = tea_.id;
    r.quantity = quantity;
    r.unitCost = unitCost;
    inventory_->recordOpeningStock(r);
    storage_.clock().advanceMilliseconds(1000);
  }
  Invoice buy(double quantity, double rate) {
    Invoice invoice = purchase(quantity * rate);
    Invoice stored = invoices_->createPurchaseInvoice(invoice, {line(tea_, quantity, rate)},
                                                      std::vector{pay(PaymentMethod::cash, quantity * rate)});
    storage_.clock().advanceMilliseconds(1000);
    return stored;
  }
  Invoice sell(double quantity, double rate = 20) {
    const double total = std::round(quantity * rate * 100) / 100;
    Invoice invoice = sale(total);
    Invoice stored = invoices_->createSaleInvoice(invoice, {line(tea_, quantity, rate)}, std::nullopt,
                                                  {pay(PaymentMethod::cash, total)});
    storage_.clock().advanceMilliseconds(1000);
    return stored;
  }
  void sendBack(double quantity, const std::string& reference, double refund) {
    PurchaseReturnRequest r;
    r.orgId = orgId();
    r.productId = tea_.id;
    r.quantity = quantity;
    r.refundAmount = refund;
    r.invoiceReference = reference;
    inventory_->recordPurchaseReturn(r);
    storage_.clock().advanceMilliseconds(1000);
  }
  void takeBack(double quantity, const std::string& reference, double restockUnitCost) {
    SalesReturnRequest r;
    r.orgId = orgId();
    r.productId = tea_.id;
    r.quantity = quantity;
    r.refundAmount = quantity * 20;
    r.invoiceReference = reference;
    r.restockUnitCost = restockUnitCost;
    inventory_->recordSalesReturn(r);
    storage_.clock().advanceMilliseconds(1000);
  }
  void writeOff(double quantity) {
    AdjustmentRequest r;
    r.orgId = orgId();
    r.productId = tea_.id;
    r.quantity = -quantity;
    r.adjustmentDate = now();
    r.reason = "Damaged";
    r.note = "wet";
    inventory_->recordAdjustment(r);
    storage_.clock().advanceMilliseconds(1000);
  }

  // A ledger's balance, 0 before its first posting made it.
  double held(const std::string& name) { return hasLedger(name) ? balance(name) : 0; }

  int64_t batchCents() {
    int64_t held = 0;
    for (const StockEntry& b : inventory_->getAvailableBatches(orgId(), tea_.id)) held += heldCents(b);
    return held;
  }
  void expectValueFollowsGoods(const std::string& when) {
    const Product p = product(tea_.id);
    if (method_ == InventoryValuationMethod::fifo) {
      EXPECT_EQ(cents(p.stockValue), batchCents()) << "the batches " << when;
    }
    if (std::fabs(p.currentStock) < InventoryService::kStockTolerance) {
      EXPECT_EQ(cents(p.stockValue), 0) << "no stock " << when;
    }
    EXPECT_EQ(cents(held("Inventory")), cents(p.stockValue)) << "Inventory " << when;
  }

  InventoryValuationMethod method_ = InventoryValuationMethod::fifo;
  Product tea_;
};

// Opening 10 at 5, a purchase of 10 at 8, 4 sent back against it (drawn from the older batch),
// then its void: the batch the return drew from gets its 4 back, and the purchase leaves whole.
TEST_F(StockValueFollowsGoodsTest, AFifoPurchaseVoidUndoesItsReturnsOnTheirOwnBatches) {
  makeProduct(InventoryValuationMethod::fifo);
  opening(10, 5);
  const Invoice bought = buy(10, 8);
  sendBack(4, bought.invoiceNumber, 20);
  invoices_->voidPurchaseInvoice(orgId(), bought.id);
  EXPECT_DOUBLE_EQ(product(tea_.id).currentStock, 10);
  EXPECT_EQ(cents(product(tea_.id).stockValue), 5000);
  expectValueFollowsGoods("after the void");

  const Invoice sold = sell(10);
  EXPECT_EQ(cents(entry("COGS-" + sold.invoiceNumber).totalAmount), 5000);
  expectValueFollowsGoods("after selling out");
}

// The same, with the 10 sold before the void: 4 of them were the purchase's own, so it is refused.
TEST_F(StockValueFollowsGoodsTest, AFifoPurchaseWhoseGoodsWereSoldAfterItsReturnIsRefused) {
  makeProduct(InventoryValuationMethod::fifo);
  opening(10, 5);
  const Invoice bought = buy(10, 8);
  sendBack(4, bought.invoiceNumber, 20);
  sell(10);
  const Footprint before = footprint();
  try {
    invoices_->voidPurchaseInvoice(orgId(), bought.id);
    FAIL() << "voided";
  } catch (const StockAlreadyConsumedException& e) {
    EXPECT_DOUBLE_EQ(e.consumed(), 4);
    EXPECT_DOUBLE_EQ(e.total(), 10);
  }
  EXPECT_EQ(footprint(), before);
  expectValueFollowsGoods("after the refusal");
}

// 10 at 15; 3 sold, all 3 brought back against the sale and restocked at 20, then the sale's
// void: the return's batch leaves, and the sold goods come back at the sale's cost.
TEST_F(StockValueFollowsGoodsTest, AFifoSaleVoidUndoesItsReturnsBatch) {
  makeProduct(InventoryValuationMethod::fifo);
  opening(10, 15);
  const Invoice sold = sell(3);
  takeBack(3, sold.invoiceNumber, 20);
  invoices_->voidSaleInvoice(orgId(), sold.id);
  EXPECT_DOUBLE_EQ(product(tea_.id).currentStock, 10);
  EXPECT_EQ(cents(product(tea_.id).stockValue), 15000);
  expectValueFollowsGoods("after the void");
  sell(10);
  expectValueFollowsGoods("after selling out");
}

// A returned batch that has been drawn since cannot be taken out again as it came in.
TEST_F(StockValueFollowsGoodsTest, ASaleVoidWhoseReturnedGoodsWereDrawnSinceIsRefused) {
  makeProduct(InventoryValuationMethod::fifo);
  opening(3, 15);
  const Invoice sold = sell(3);
  takeBack(2, sold.invoiceNumber, 20);
  sell(1);
  const Footprint before = footprint();
  try {
    invoices_->voidSaleInvoice(orgId(), sold.id);
    FAIL() << "voided";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Invoice #" + sold.invoiceNumber +
                                         " cannot be voided: goods returned against it have been sold or used since.");
  }
  EXPECT_EQ(footprint(), before);
}

// A purchase return stored before returns kept the batches they drew from cannot be undone.
TEST_F(StockValueFollowsGoodsTest, APurchaseVoidRefusesAReturnThatDoesNotSayWhichBatchesItDrew) {
  makeProduct(InventoryValuationMethod::fifo);
  opening(10, 5);
  const Invoice bought = buy(10, 8);
  sendBack(4, bought.invoiceNumber, 20);
  db().write([&] {
    for (StockEntry e : stockEntriesReferencing(bought.invoiceNumber)) {
      if (e.referenceType != "purchase_return") continue;
      e.drawnBatches.reset();
      db().collection<StockEntry>().put(e);
    }
  });
  const Footprint before = footprint();
  try {
    invoices_->voidPurchaseInvoice(orgId(), bought.id);
    FAIL() << "voided";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Invoice #" + bought.invoiceNumber +
                  " cannot be voided: a return against it was recorded before returns kept the batches they drew "
                  "from, so it cannot be undone exactly.");
  }
  EXPECT_EQ(footprint(), before);
}

// Weighted average: opening 10 at 5, a purchase of 10 at 8 (average 6.5), some sold, then the
// purchase's void. Selling all 10 leaves nothing on hand and nothing of value; selling 9 leaves
// one unit at the average, and the next sale's cost is that unit's value. What the purchase's
// reversal takes from "Inventory" beyond that goes to Cost of Goods Sold.
TEST_F(StockValueFollowsGoodsTest, AWeightedAveragePurchaseVoidLeavesNoValueBelowZeroOnTheGoods) {
  struct Case {
    double sold;
    int64_t valueLeftCents;
    int64_t cogsCents;  // what Cost of Goods Sold holds once the void is done
  };
  for (const Case& c : {Case{10, 0, 5000}, Case{9, 650, 4350}}) {
    SCOPED_TRACE(c.sold);
    makeProduct(InventoryValuationMethod::weightedAverage, "Tea " + std::to_string(c.sold));
    const double cogsBefore = held("Cost of Goods Sold");
    const double inventoryBefore = held("Inventory");
    opening(10, 5);
    const Invoice bought = buy(10, 8);
    sell(c.sold);
    invoices_->voidPurchaseInvoice(orgId(), bought.id);
    EXPECT_DOUBLE_EQ(product(tea_.id).currentStock, 10 - c.sold);
    EXPECT_EQ(cents(product(tea_.id).stockValue), c.valueLeftCents);
    EXPECT_EQ(cents(held("Cost of Goods Sold") - cogsBefore), c.cogsCents);
    EXPECT_EQ(cents(held("Inventory") - inventoryBefore), c.valueLeftCents);
    if (c.valueLeftCents != 0) {
      sell(10 - c.sold);
      EXPECT_EQ(cents(product(tea_.id).stockValue), 0);
      EXPECT_EQ(cents(held("Inventory") - inventoryBefore), 0);
    }
  }
}

// Many draws of goods whose value is not a whole number of cents per unit: each draw's cost is
// what the value falls to for what is left, so the last one leaves exactly nothing.
TEST_F(StockValueFollowsGoodsTest, ManyDrawsEndAtNoValue) {
  enum class Door { sale, purchaseReturn, writeOff };
  struct Case {
    const char* name;
    InventoryValuationMethod method;
    double quantity;
    double unitCost;
    double step;
    Door door;
    int64_t valueCents;  // of the whole stock when it came in
  };
  const InventoryValuationMethod fifo = InventoryValuationMethod::fifo;
  const InventoryValuationMethod average = InventoryValuationMethod::weightedAverage;
  const std::vector<Case> cases = {
      {"FIFO, 3 at 7.004999 sold one at a time", fifo, 3, 7.004999, 1, Door::sale, 2101},
      {"average, 3 at 7.004999 sold one at a time", average, 3, 7.004999, 1, Door::sale, 2101},
      {"FIFO, 1,000 at 0.3333 sold ten at a time", fifo, 1000, 0.3333, 10, Door::sale, 33330},
      {"average, 1,000 at 0.3333 sold ten at a time", average, 1000, 0.3333, 10, Door::sale, 33330},
      {"FIFO, 3 at 7.004999 sent back one at a time", fifo, 3, 7.004999, 1, Door::purchaseReturn, 2101},
      {"average, 3 at 7.004999 sent back one at a time", average, 3, 7.004999, 1, Door::purchaseReturn, 2101},
      {"average, 3 at 7.004999 written off one at a time", average, 3, 7.004999, 1, Door::writeOff, 2101},
      {"average, 7 at 0.0149 written off one at a time", average, 7, 0.0149, 1, Door::writeOff, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeProduct(c.method, c.name);
    const double inventoryBefore = held("Inventory");
    opening(c.quantity, c.unitCost);
    ASSERT_EQ(cents(product(tea_.id).stockValue), c.valueCents);
    for (double left = c.quantity; left > 0; left -= c.step) {
      switch (c.door) {
        case Door::sale:
          sell(c.step);
          break;
        case Door::purchaseReturn:
          sendBack(c.step, "", 7);
          break;
        case Door::writeOff:
          writeOff(c.step);
          break;
      }
      if (c.method == fifo) {
        ASSERT_EQ(cents(product(tea_.id).stockValue), batchCents()) << left;
      }
    }
    EXPECT_DOUBLE_EQ(product(tea_.id).currentStock, 0);
    EXPECT_EQ(cents(product(tea_.id).stockValue), 0);
    EXPECT_EQ(cents(held("Inventory") - inventoryBefore), 0);
  }
}

}  // namespace
}  // namespace quellix::testing
