#include "inventory_fixture.h"

namespace quellix::testing {
namespace {

class StockAdjustmentsTest : public InventoryTest {
 protected:
  AdjustmentRequest adjustment(const Product& p, double quantity, std::vector<BatchPick> picks = {}) {
    AdjustmentRequest r;
    r.orgId = orgId();
    r.productId = p.id;
    r.quantity = quantity;
    r.adjustmentDate = DateTime::local(2024, 6, 10, 9);
    r.reason = "Damaged";
    r.note = "water";
    r.batchPicks = std::move(picks);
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

TEST_F(StockAdjustmentsTest, IncreaseIsBookedAsAGainAtTheAverageCost) {
  AuthUser account;
  account.id = "acct-1";
  auth_->setUser(account);
  const Product p = addProduct("Soap", 18, 10, 200);
  AdjustmentRequest r = adjustment(p, 5);
  r.reason = "Found";
  inventory_->recordAdjustment(r);

  const JournalEntry j = entryStartingWith("ADJ-");
  EXPECT_EQ(j.voucherNumber, "ADJ-" + std::to_string(r.adjustmentDate.millisecondsSinceEpoch()));
  EXPECT_EQ(j.narration, "Stock Adjustment for Soap (Found)");
  EXPECT_EQ(j.date, r.adjustmentDate);
  EXPECT_EQ(j.createdAt, now());
  EXPECT_FALSE(j.createdById.has_value());  // adjustments carry no creator
  EXPECT_FALSE(j.createdByName.has_value());
  EXPECT_DOUBLE_EQ(j.totalAmount, 100);
  EXPECT_EQ(lines(j), (std::vector<Line>{{"Inventory", 100, 0, "Stock addition"},
                                         {"Inventory Adjustment Gain", 0, 100, "Adjustment Gain: Found"}}));
  EXPECT_EQ(groupOf("Inventory Adjustment Gain"), "Income");

  const StockEntry e = movement(p, StockEntryType::adjustment);
  EXPECT_DOUBLE_EQ(e.quantity, 5);
  EXPECT_DOUBLE_EQ(e.remainingQuantity, 0);
  EXPECT_DOUBLE_EQ(e.unitCost, 20);
  EXPECT_DOUBLE_EQ(e.totalValue, 100);
  EXPECT_EQ(e.transactionUnit, "pcs");
  EXPECT_FALSE(e.transactionQuantity.has_value());
  EXPECT_EQ(e.referenceId, j.voucherNumber);
  EXPECT_EQ(e.notes, "Found: water");
  EXPECT_EQ(e.date, r.adjustmentDate);
  EXPECT_EQ(e.runningStock, 15);
  EXPECT_EQ(e.runningStockValue, 300);
  const Product after = product(p.id);
  EXPECT_DOUBLE_EQ(after.currentStock, 15);
  EXPECT_DOUBLE_EQ(after.stockValue, 300);
  EXPECT_DOUBLE_EQ(after.costPrice, 18);
}

TEST_F(StockAdjustmentsTest, DecreasesWithAndWithoutPicks) {
  struct Case {
    std::string name;
    std::vector<std::pair<double, double>> picks;  // quantity, unit cost
    double value;
    std::vector<double> remainders;
  };
  const Case cases[] = {
      {"none", {}, 60, {5, 5}},
      {"both", {{2, 18}, {1, 22}}, 58, {3, 4}},
      {"partial", {{2, 18}}, 56, {3, 5}},  // the third unit at the average of 20
  };
  for (const Case& c : cases) {
    const Product p = addProduct(c.name, 18, 10, 200);
    const StockEntry a = addBatch(p, 5, 18, DateTime::local(2024, 5, 1));
    const StockEntry b = addBatch(p, 5, 22, DateTime::local(2024, 5, 2));
    const StockEntry* batches[] = {&a, &b};
    std::vector<BatchPick> picks;
    for (size_t i = 0; i < c.picks.size(); ++i) picks.push_back(pick(*batches[i], c.picks[i].first, c.picks[i].second));
    inventory_->recordAdjustment(adjustment(p, -3, picks));

    const StockEntry e = movement(p, StockEntryType::adjustment);
    const JournalEntry j = *db().collection<JournalEntry>().get(*e.journalEntryId);
    EXPECT_EQ(lines(j), (std::vector<Line>{{"Inventory Shrinkage", c.value, 0, "Shrinkage: Damaged"},
                                           {"Inventory", 0, c.value, "Stock reduction"}}))
        << c.name;
    EXPECT_DOUBLE_EQ(e.quantity, -3);
    EXPECT_DOUBLE_EQ(e.totalValue, c.value);
    EXPECT_DOUBLE_EQ(e.unitCost, c.value / 3);
    EXPECT_DOUBLE_EQ(remaining(a), c.remainders[0]) << c.name;
    EXPECT_DOUBLE_EQ(remaining(b), c.remainders[1]) << c.name;
    EXPECT_DOUBLE_EQ(product(p.id).currentStock, 7);
    EXPECT_DOUBLE_EQ(product(p.id).stockValue, 200 - c.value);
  }
  EXPECT_EQ(groupOf("Inventory Shrinkage"), "Expenses");  // no "Direct Expenses" group
}

TEST_F(StockAdjustmentsTest, AverageFallsBackToTheCostPrice) {
  struct Case {
    double stock, value, costPrice, unitCost;
  };
  const Case cases[] = {{0, 0, 15, 15}, {10, 0, 15, 15}, {-2, -30, 15, 15}, {4, 100, 15, 25}};
  int n = 0;
  for (const Case& c : cases) {
    const Product p = addProduct("P" + std::to_string(n++), c.costPrice, c.stock, c.value);
    inventory_->recordAdjustment(adjustment(p, 2, {}));
    EXPECT_DOUBLE_EQ(movement(p, StockEntryType::adjustment).unitCost, c.unitCost);
  }
}

TEST_F(StockAdjustmentsTest, PicksWithAnIncreaseAreIgnored) {
  const Product p = addProduct("Soap", 20, 5, 100);
  const StockEntry a = addBatch(p, 5, 20, DateTime::local(2024, 5, 1));
  inventory_->recordAdjustment(adjustment(p, 2, {pick(a, 2, 99)}));
  EXPECT_DOUBLE_EQ(remaining(a), 5);
  EXPECT_DOUBLE_EQ(movement(p, StockEntryType::adjustment).totalValue, 40);
}

TEST_F(StockAdjustmentsTest, ZeroStoresNothingAndSameMomentsShareANumber) {
  const Product p = addProduct("Soap", 20, 5, 100);
  inventory_->recordAdjustment(adjustment(p, 0));
  EXPECT_DOUBLE_EQ(product(p.id).currentStock, 5);
  EXPECT_DOUBLE_EQ(product(p.id).stockValue, 100);
  EXPECT_TRUE(db().collection<StockEntry>().filter().productIdEqualTo(p.id).findAll().empty());
  EXPECT_THROW(inventory_->recordAdjustment(adjustment(p, std::numeric_limits<double>::infinity())), Error);
  EXPECT_TRUE(entries().empty());
  EXPECT_FALSE(hasLedger("Inventory"));
  EXPECT_FALSE(hasLedger("Inventory Adjustment Gain"));

  inventory_->recordAdjustment(adjustment(p, 1));
  inventory_->recordAdjustment(adjustment(p, -1));
  const auto all = entries();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].voucherNumber, all[1].voucherNumber);

  AdjustmentRequest missing = adjustment(p, 1);
  missing.productId = 4040;
  EXPECT_THROW(inventory_->recordAdjustment(missing), Error);
}

}  // namespace
}  // namespace quellix::testing
