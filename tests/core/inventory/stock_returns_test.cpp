#include "inventory_fixture.h"

namespace quellix::testing {
namespace {

class StockReturnsTest : public InventoryTest {
 protected:
  SalesReturnRequest salesReturn(const Product& p, double quantity, double refund) {
    SalesReturnRequest r;
    r.orgId = orgId();
    r.productId = p.id;
    r.quantity = quantity;
    r.refundAmount = refund;
    return r;
  }
  PurchaseReturnRequest purchaseReturn(const Product& p, double quantity, double refund) {
    PurchaseReturnRequest r;
    r.orgId = orgId();
    r.productId = p.id;
    r.quantity = quantity;
    r.refundAmount = refund;
    return r;
  }
  static BatchPick pick(const StockEntry& batch, double quantity, double unitCost) {
    BatchPick p;
    p.stockEntryId = batch.id;
    p.quantity = quantity;
    p.unitCost = unitCost;
    return p;
  }
};

TEST_F(StockReturnsTest, SalesReturnRefundsAndRestocks) {
  const Product p = addProduct("Kettle", 100, 4, 400);
  SalesReturnRequest r = salesReturn(p, 2, 300);
  r.invoiceReference = std::string("INV-7");
  inventory_->recordSalesReturn(r);

  const std::string ms = std::to_string(now().millisecondsSinceEpoch());
  const JournalEntry cn = entryStartingWith("CN-");
  EXPECT_EQ(cn.voucherNumber, "CN-" + ms);
  EXPECT_EQ(cn.narration, "Sales Return: Kettle - 2.0 pcs");
  EXPECT_DOUBLE_EQ(cn.totalAmount, 300);
  EXPECT_EQ(lines(cn), (std::vector<Line>{{"Sales Returns and Allowances", 300, 0, "Sales Return"},
                                          {"Cash", 0, 300, "Refund/Credit to Customer"}}));
  const JournalEntry restock = entryStartingWith("SR-STK-");
  EXPECT_EQ(restock.voucherNumber, "SR-STK-" + ms);
  EXPECT_EQ(restock.narration, "Restock from Return: Kettle");
  EXPECT_DOUBLE_EQ(restock.totalAmount, 200);
  EXPECT_EQ(lines(restock), (std::vector<Line>{{"Inventory", 200, 0, "Inventory Restock"},
                                               {"Cost of Goods Sold", 0, 200, "COGS Reversal"}}));
  EXPECT_EQ(groupOf("Sales Returns and Allowances"), "Income");
  EXPECT_EQ(groupOf("Cost of Goods Sold"), "Expenses");
  EXPECT_DOUBLE_EQ(balance("Cash"), -300);
  EXPECT_DOUBLE_EQ(balance("Cost of Goods Sold"), -200);

  const StockEntry e = movement(p, StockEntryType::returnIn);
  EXPECT_DOUBLE_EQ(e.quantity, 2);
  EXPECT_DOUBLE_EQ(e.remainingQuantity, 2);  // a new batch
  EXPECT_DOUBLE_EQ(e.unitCost, 100);
  EXPECT_DOUBLE_EQ(e.totalValue, 200);
  EXPECT_EQ(e.transactionUnitCost, 150);
  EXPECT_EQ(e.referenceId, "INV-7");
  EXPECT_EQ(e.referenceType, "sales_return");
  EXPECT_EQ(e.journalEntryId, cn.id);
  EXPECT_EQ(e.runningStock, 6);
  const Product after = product(p.id);
  EXPECT_DOUBLE_EQ(after.currentStock, 6);
  EXPECT_DOUBLE_EQ(after.stockValue, 600);
  EXPECT_DOUBLE_EQ(after.costPrice, 100);
}

TEST_F(StockReturnsTest, SalesReturnSettlement) {
  const Product p = addProduct("Kettle", 100, 4, 400);
  const Customer own = addCustomer("Sita");
  const Customer bare = addCustomer("Gita", false);
  struct Case {
    bool onAccount;
    std::optional<int64_t> customerId;
    std::string ledger;
  };
  const Case cases[] = {
      {true, own.id, "Sita (Customer)"},
      {true, bare.id, "Accounts Receivable"},
      {true, std::nullopt, "Cash"},  // on account needs a customer
      {false, own.id, "Cash"},
  };
  for (const Case& c : cases) {
    SalesReturnRequest r = salesReturn(p, 1, 50);
    r.settleOnAccount = c.onAccount;
    r.customerId = c.customerId;
    inventory_->recordSalesReturn(r);
    storage_.clock().advanceMilliseconds(1);
    EXPECT_EQ(lines(entries()[entries().size() - 2])[1].ledger, c.ledger);
  }
  EXPECT_DOUBLE_EQ(db().collection<Customer>().get(own.id)->currentBalance, -50);
  EXPECT_DOUBLE_EQ(db().collection<Customer>().get(bare.id)->currentBalance, -50);
  EXPECT_EQ(groupOf("Accounts Receivable"), "Current Assets");
  EXPECT_DOUBLE_EQ(balance("Cash"), -100);
}

TEST_F(StockReturnsTest, SalesReturnRestockCostAndNegativeStock) {
  const Product p = addProduct("Kettle", 100, 4, 400);
  SalesReturnRequest free = salesReturn(p, 2, 10);
  free.restockUnitCost = 0.0;
  inventory_->recordSalesReturn(free);
  EXPECT_EQ(lines(entryStartingWith("SR-STK-")),
            (std::vector<Line>{{"Inventory", 0, 0, "Inventory Restock"}, {"Cost of Goods Sold", 0, 0, "COGS Reversal"}}));
  EXPECT_DOUBLE_EQ(product(p.id).stockValue, 400);
  EXPECT_NEAR(product(p.id).costPrice, 400.0 / 6, 1e-9);

  const Product owed = addProduct("Owed", 30, -5, -150);
  inventory_->recordSalesReturn(salesReturn(owed, 3, 90));
  EXPECT_DOUBLE_EQ(product(owed.id).currentStock, -2);
  EXPECT_DOUBLE_EQ(product(owed.id).costPrice, 30);
}

TEST_F(StockReturnsTest, ReturnQuantitiesMustBePositive) {
  const Product p = addProduct("Kettle", 100, 4, 400);
  for (double q : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(inventory_->recordSalesReturn(salesReturn(p, q, 10)), Error) << q;
    EXPECT_THROW(inventory_->recordPurchaseReturn(purchaseReturn(p, q, 10)), Error) << q;
  }
  try {
    inventory_->recordSalesReturn(salesReturn(p, 0, 10));
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The return quantity must be greater than 0.");
  }
  SalesReturnRequest nanCost = salesReturn(p, 1, 10);
  nanCost.restockUnitCost = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(inventory_->recordSalesReturn(nanCost), Error);
  EXPECT_TRUE(entries().empty());
  EXPECT_FALSE(hasLedger("Sales Returns and Allowances"));
}

TEST_F(StockReturnsTest, PurchaseReturnBooksTheDifferenceAsGainOrLoss) {
  setValuation(InventoryValuationMethod::fifo);
  struct Case {
    double refund;
    std::vector<Line> lines;
    double total;
  };
  const Case cases[] = {
      {480,
       {{"Cash", 480, 0, "Refund/Credit from Vendor"},
        {"Inventory", 0, 500, "Inventory Return"},
        {"Loss on Purchase Return", 20, 0, "Loss on Return"}},
       500},
      {505,
       {{"Cash", 505, 0, "Refund/Credit from Vendor"},
        {"Inventory", 0, 500, "Inventory Return"},
        {"Gain on Purchase Return", 0, 5, "Gain on Return"}},
       505},
      // Every amount is posted in whole cents: a cent either way is booked, or the entry would be
      // a cent apart. A refund is rounded half away from zero first.
      {500.01,
       {{"Cash", 500.01, 0, "Refund/Credit from Vendor"},
        {"Inventory", 0, 500, "Inventory Return"},
        {"Gain on Purchase Return", 0, 0.01, "Gain on Return"}},
       500.01},
      {499.99,
       {{"Cash", 499.99, 0, "Refund/Credit from Vendor"},
        {"Inventory", 0, 500, "Inventory Return"},
        {"Loss on Purchase Return", 0.01, 0, "Loss on Return"}},
       500},
      {500.004, {{"Cash", 500, 0, "Refund/Credit from Vendor"}, {"Inventory", 0, 500, "Inventory Return"}}, 500},
      {500.005,
       {{"Cash", 500.01, 0, "Refund/Credit from Vendor"},
        {"Inventory", 0, 500, "Inventory Return"},
        {"Gain on Purchase Return", 0, 0.01, "Gain on Return"}},
       500.01},
  };
  int n = 0;
  for (const Case& c : cases) {
    const Product p = addProduct("Drum" + std::to_string(n++), 100, 10, 1000);
    const StockEntry batch = addBatch(p, 10, 100, DateTime::local(2024, 5, 1));
    inventory_->recordPurchaseReturn(purchaseReturn(p, 5, c.refund));
    const JournalEntry dn = entryStartingWith("DN-");
    EXPECT_EQ(dn.narration, "Purchase Return: " + p.name + " - 5.0 pcs");
    EXPECT_EQ(lines(dn), c.lines);
    EXPECT_DOUBLE_EQ(dn.totalAmount, c.total);
    EXPECT_DOUBLE_EQ(remaining(batch), 5);

    const StockEntry e = movement(p, StockEntryType::returnOut);
    EXPECT_DOUBLE_EQ(e.quantity, -5);
    EXPECT_DOUBLE_EQ(e.remainingQuantity, 0);
    EXPECT_DOUBLE_EQ(e.unitCost, 100);
    EXPECT_DOUBLE_EQ(e.totalValue, -500);
    EXPECT_DOUBLE_EQ(*e.transactionUnitCost, c.lines.front().debit / 5);
    EXPECT_EQ(e.referenceType, "purchase_return");
    const Product after = product(p.id);
    EXPECT_DOUBLE_EQ(after.currentStock, 5);
    EXPECT_DOUBLE_EQ(after.stockValue, 500);
    EXPECT_DOUBLE_EQ(after.costPrice, 100);
    db().write([&] { db().collection<JournalEntry>().remove(dn.id); });
  }
  EXPECT_EQ(groupOf("Gain on Purchase Return"), "Income");  // no "Other Income" group
  EXPECT_EQ(groupOf("Loss on Purchase Return"), "Expenses");
}

// Under weighted average the drawn cost can have a fraction of a cent: 1 of 3 bought at 10.00,
// 10.00 and 10.01 costs 10.00333. "Inventory" is credited, and the stock's value falls by, the
// cost in cents, so the entry balances exactly and the two still agree.
TEST_F(StockReturnsTest, PurchaseReturnPostsTheDrawnCostInCents) {
  setValuation(InventoryValuationMethod::weightedAverage);
  const Product p = addProduct("Ink");
  for (const double cost : {10.0, 10.0, 10.01}) {
    PurchaseRequest bought;
    bought.orgId = orgId();
    bought.productId = p.id;
    bought.quantity = 1;
    bought.unitCost = cost;
    inventory_->recordPurchase(bought);
  }
  inventory_->recordPurchaseReturn(purchaseReturn(p, 1, 10));
  const JournalEntry dn = entryStartingWith("DN-");
  EXPECT_EQ(lines(dn), (std::vector<Line>{{"Cash", 10, 0, "Refund/Credit from Vendor"},
                                          {"Inventory", 0, 10, "Inventory Return"}}));
  EXPECT_DOUBLE_EQ(dn.totalAmount, 10);
  const Product after = product(p.id);
  EXPECT_DOUBLE_EQ(after.stockValue, 20.01);
  EXPECT_DOUBLE_EQ(balance("Inventory"), after.stockValue);
  const StockEntry e = movement(p, StockEntryType::returnOut);
  EXPECT_DOUBLE_EQ(e.totalValue, -10);
  EXPECT_NEAR(e.unitCost, 30.01 / 3, 1e-12);  // the unit cost keeps its precision

  // The next unit costs the value less what the last one is worth (10.005, in cents 10.00); a
  // refund a cent above that cost books the cent as a gain.
  inventory_->recordPurchaseReturn(purchaseReturn(p, 1, 10.02));
  EXPECT_DOUBLE_EQ(balance("Gain on Purchase Return"), -0.01);
  EXPECT_DOUBLE_EQ(balance("Inventory"), product(p.id).stockValue);
  EXPECT_DOUBLE_EQ(product(p.id).stockValue, 10.00);
}

TEST_F(StockReturnsTest, PurchaseReturnNeedsTheStock) {
  const Product p = addProduct("Drum", 100, 4, 400);
  try {
    inventory_->recordPurchaseReturn(purchaseReturn(p, 5, 500));
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Insufficient stock to return.");
  }
  EXPECT_TRUE(entries().empty());
  inventory_->recordPurchaseReturn(purchaseReturn(p, 4, 400));  // all of it is allowed
  EXPECT_DOUBLE_EQ(product(p.id).currentStock, 0);
}

TEST_F(StockReturnsTest, PurchaseReturnUnderWeightedAverageTouchesNoBatch) {
  const Product p = addProduct("Drum", 90, 10, 900);
  const StockEntry batch = addBatch(p, 10, 100, DateTime::local(2024, 5, 1));
  inventory_->recordPurchaseReturn(purchaseReturn(p, 5, 450));
  EXPECT_DOUBLE_EQ(remaining(batch), 10);
  EXPECT_EQ(lines(entryStartingWith("DN-")).size(), 2u);
  EXPECT_DOUBLE_EQ(product(p.id).stockValue, 450);
}

TEST_F(StockReturnsTest, PurchaseReturnWithPicksDrawsTheRestByFifo) {
  setValuation(InventoryValuationMethod::fifo);
  const Product p = addProduct("Drum", 100, 12, 1240);
  const StockEntry older = addBatch(p, 4, 100, DateTime::local(2024, 5, 1), "OLD");
  const StockEntry newer = addBatch(p, 8, 105, DateTime::local(2024, 5, 2), "NEW");
  const Vendor v = addVendor("Hari");

  PurchaseReturnRequest r = purchaseReturn(p, 5, 520);
  r.batchPicks = {pick(newer, 2, 110), pick(older, 1, 100)};  // 3 picked, 2 more by FIFO from OLD
  r.settleOnAccount = true;
  r.vendorId = v.id;
  inventory_->recordPurchaseReturn(r);

  EXPECT_DOUBLE_EQ(remaining(newer), 6);
  EXPECT_DOUBLE_EQ(remaining(older), 1);  // the pick's 1 and FIFO's 2
  const JournalEntry dn = entryStartingWith("DN-");
  EXPECT_EQ(lines(dn), (std::vector<Line>{{"Hari (Vendor)", 520, 0, "Refund/Credit from Vendor"},
                                          {"Inventory", 0, 520, "Inventory Return"}}));
  EXPECT_DOUBLE_EQ(db().collection<Vendor>().get(v.id)->currentBalance, -520);
  EXPECT_DOUBLE_EQ(db().collection<Ledger>().get(*v.ledgerId)->currentBalance, 520);
  EXPECT_DOUBLE_EQ(product(p.id).stockValue, 720);
}

}  // namespace
}  // namespace quellix::testing
