#include "core/inventory/batch_selection.h"
#include "inventory_fixture.h"

namespace quellix::testing {
namespace {

class StockConsumptionTest : public InventoryTest {
 protected:
  void SetUp() override {
    setValuation(InventoryValuationMethod::fifo);
    item_ = addProduct("Rice", 11);
    first_ = addBatch(item_, 5, 10, DateTime::local(2024, 3, 1), "B-1");
    second_ = addBatch(item_, 8, 12, DateTime::local(2024, 3, 2), "B-2");
  }
  StockConsumptionResult draw(double quantity) { return inventory_->calculateStockConsumption(orgId(), item_.id, quantity); }
  static BatchPick pick(const StockEntry& batch, double quantity, double unitCost) {
    BatchPick p;
    p.stockEntryId = batch.id;
    p.quantity = quantity;
    p.unitCost = unitCost;
    p.batchNumber = batch.batchNumber;
    return p;
  }

  Product item_;
  StockEntry first_;
  StockEntry second_;
};

TEST_F(StockConsumptionTest, FifoTakesTheOldestBatchesFirstAndWritesNothing) {
  const StockConsumptionResult result = draw(7);
  EXPECT_DOUBLE_EQ(result.totalCost, 74);  // 5 × 10 + 2 × 12
  ASSERT_EQ(result.batches.size(), 2u);
  EXPECT_EQ(result.batches[0].id, first_.id);
  EXPECT_DOUBLE_EQ(result.batches[0].remainingQuantity, 0);
  EXPECT_DOUBLE_EQ(result.batches[1].remainingQuantity, 6);
  EXPECT_EQ(result.quantitiesTaken, (std::vector<double>{5, 2}));
  EXPECT_DOUBLE_EQ(remaining(first_), 5);  // nothing stored until the caller writes it

  db().write([&] { inventory_->writeStockConsumption(result); });
  EXPECT_DOUBLE_EQ(remaining(first_), 0);
  EXPECT_DOUBLE_EQ(remaining(second_), 6);
  // The emptied batch stays as history and is no longer offered.
  ASSERT_EQ(inventory_->getAvailableBatches(orgId(), item_.id).size(), 1u);
  EXPECT_EQ(db().collection<StockEntry>().count(), 2);
}

TEST_F(StockConsumptionTest, FifoShortfallAndEmptyDraws) {
  const StockConsumptionResult beyond = draw(20);  // 13 in batches, 7 valued at the cost price
  EXPECT_DOUBLE_EQ(beyond.totalCost, 50 + 96 + 7 * 11);
  ASSERT_EQ(beyond.batches.size(), 2u);
  EXPECT_DOUBLE_EQ(beyond.batches[1].remainingQuantity, 0);

  const StockConsumptionResult none = draw(0);
  EXPECT_DOUBLE_EQ(none.totalCost, 0);
  EXPECT_TRUE(none.batches.empty());

  Product bare = addProduct("Bare", 4);
  const StockConsumptionResult noBatches = inventory_->calculateStockConsumption(orgId(), bare.id, 3);
  EXPECT_DOUBLE_EQ(noBatches.totalCost, 12);
  EXPECT_TRUE(noBatches.batches.empty());
}

TEST_F(StockConsumptionTest, FifoReadsManyBatchesInOrder) {
  Product many = addProduct("Many", 1);
  for (int i = 0; i < 300; ++i) addBatch(many, 1, i, DateTime::local(2024, 1, 1).addSeconds(i));
  const StockConsumptionResult result = inventory_->calculateStockConsumption(orgId(), many.id, 250.5);
  ASSERT_EQ(result.batches.size(), 251u);
  EXPECT_DOUBLE_EQ(result.totalCost, 249.0 * 250 / 2 + 0.5 * 250);
  EXPECT_DOUBLE_EQ(result.batches.back().remainingQuantity, 0.5);
}

TEST_F(StockConsumptionTest, MethodFollowsTheOverrideThenTheOrganisation) {
  struct Case {
    std::optional<InventoryValuationMethod> override;
    InventoryValuationMethod organisation;
    double cost;
  };
  const Case cases[] = {
      {std::nullopt, InventoryValuationMethod::fifo, 74},
      {std::nullopt, InventoryValuationMethod::weightedAverage, 77},
      {InventoryValuationMethod::fifo, InventoryValuationMethod::weightedAverage, 74},
      {InventoryValuationMethod::weightedAverage, InventoryValuationMethod::fifo, 77},
  };
  for (const Case& c : cases) {
    setValuation(c.organisation);
    Product p = product(item_.id);
    p.valuationMethodOverride = c.override;
    inventory_->updateProduct(p);
    EXPECT_DOUBLE_EQ(draw(7).totalCost, c.cost);
  }
  // Weighted average touches no batch, so a later FIFO draw still finds them whole.
  const StockConsumptionResult average = draw(7);
  EXPECT_TRUE(average.batches.empty());
  EXPECT_DOUBLE_EQ(remaining(first_), 5);
}

TEST(StockConsumptionWithoutOrganisationTest, DrawsAtTheCostPrice) {
  StorageFixture storage(false);
  auto accounting = std::make_shared<AccountingService>(storage.servicePtr(), nullptr, storage.clock());
  InventoryService inventory(storage.servicePtr(), accounting, std::make_shared<LocalProductRepository>(storage.db()),
                             nullptr, storage.clock());
  Product p;
  p.orgId = "org";
  p.sku = "A";
  p.costPrice = 3;
  p = inventory.createProduct(p);
  EXPECT_DOUBLE_EQ(inventory.calculateStockConsumption("org", p.id, 2).totalCost, 6);
  EXPECT_THROW(
      {
        try {
          inventory.calculateStockConsumption("org", 999, 1);
        } catch (const Error& e) {
          EXPECT_STREQ(e.what(), "Product not found");
          throw;
        }
      },
      Error);
}

TEST_F(StockConsumptionTest, AlmostEmptyBatchIsNeitherOfferedNorDrawn) {
  Product p = addProduct("Dust", 2);
  addBatch(p, 0.000005, 100, DateTime::local(2024, 1, 1));
  const StockEntry real = addBatch(p, 1, 5, DateTime::local(2024, 1, 2));
  EXPECT_EQ(inventory_->getAvailableBatches(orgId(), p.id).size(), 1u);
  const StockConsumptionResult result = inventory_->calculateStockConsumption(orgId(), p.id, 1);
  ASSERT_EQ(result.batches.size(), 1u);
  EXPECT_EQ(result.batches[0].id, real.id);
  EXPECT_DOUBLE_EQ(result.totalCost, 5);
}

TEST_F(StockConsumptionTest, PickedDrawTakesWhatEachBatchHoldsAndLeavesTheRest) {
  Product other = addProduct("Other");
  const StockEntry foreign = addBatch(other, 50, 1, DateTime::local(2024, 3, 1));
  // 10 asked of a batch of 5: it gives 5; another product's batch gives nothing; picks after
  // the need is met are ignored.
  const PickedBatchDraw d = inventory_->drawPickedBatches(
      item_.id, {pick(first_, 10, 9), pick(foreign, 3, 1), pick(second_, 2, 13), pick(second_, 4, 13)}, 7);
  EXPECT_DOUBLE_EQ(d.consumption.totalCost, 5 * 9 + 2 * 13);
  EXPECT_DOUBLE_EQ(d.remaining, 0);
  ASSERT_EQ(d.consumption.batches.size(), 2u);
  EXPECT_DOUBLE_EQ(d.consumption.batches[1].remainingQuantity, 6);

  const PickedBatchDraw shortOf = inventory_->drawPickedBatches(item_.id, {pick(first_, 4, 10)}, 7);
  EXPECT_DOUBLE_EQ(shortOf.remaining, 3);
  const PickedBatchDraw gone = inventory_->drawPickedBatches(item_.id, {pick(StockEntry{}, 4, 10)}, 2);
  EXPECT_TRUE(gone.consumption.batches.empty());
  EXPECT_DOUBLE_EQ(gone.remaining, 2);
}

TEST_F(StockConsumptionTest, TwoPicksOfOneBatchAddUpOnOneRecord) {
  const PickedBatchDraw d = inventory_->drawPickedBatches(item_.id, {pick(first_, 3, 10), pick(first_, 3, 10)}, 6);
  ASSERT_EQ(d.consumption.batches.size(), 1u);
  EXPECT_DOUBLE_EQ(d.consumption.quantitiesTaken[0], 5);
  EXPECT_DOUBLE_EQ(d.remaining, 1);

  const StockConsumptionResult taken = inventory_->takePickedBatches(item_.id, {pick(second_, 3, 12), pick(second_, 5, 12)});
  EXPECT_DOUBLE_EQ(taken.totalCost, 96);
  EXPECT_DOUBLE_EQ(taken.batches.at(0).remainingQuantity, 0);
  try {
    inventory_->takePickedBatches(item_.id, {pick(second_, 5, 12), pick(second_, 4, 12)});
    FAIL() << "a batch holding 8 gave 9";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Batch B-2 no longer has sufficient stock");
  }
}

TEST_F(StockConsumptionTest, RemainderAfterPicksSeesThePicksReductions) {
  PickedBatchDraw picked = inventory_->drawPickedBatches(item_.id, {pick(first_, 3, 10)}, 10);
  StockConsumptionResult draw = picked.consumption;
  draw.merge(inventory_->calculateStockConsumption(orgId(), item_.id, picked.remaining, draw));
  // FIFO takes the 2 left in the first batch, then 5 from the second.
  EXPECT_DOUBLE_EQ(draw.totalCost, 30 + 20 + 60);
  ASSERT_EQ(draw.batches.size(), 2u);
  EXPECT_DOUBLE_EQ(draw.quantitiesTaken[0], 5);
  EXPECT_DOUBLE_EQ(draw.batches[0].remainingQuantity, 0);
  db().write([&] { inventory_->writeStockConsumption(draw); });
  EXPECT_DOUBLE_EQ(remaining(first_), 0);
  EXPECT_DOUBLE_EQ(remaining(second_), 3);
}

TEST_F(StockConsumptionTest, WritingADrawKeepsWhatWasStoredMeanwhile) {
  const StockConsumptionResult result = draw(3);  // 3 of the first batch's 5
  EXPECT_THROW(inventory_->writeStockConsumption(result), Error);  // no transaction open

  // Another operation takes 1 from the batch between the draw and its write.
  StockEntry changed = *db().collection<StockEntry>().get(first_.id);
  changed.remainingQuantity = 4;
  db().write([&] { db().collection<StockEntry>().put(changed); });
  db().write([&] { inventory_->writeStockConsumption(result); });
  EXPECT_DOUBLE_EQ(remaining(first_), 1);

  // When the batch no longer holds what was drawn, the write is refused and nothing changes.
  const StockConsumptionResult tooMuch = draw(5);  // 1 from the first, 4 from the second
  changed = *db().collection<StockEntry>().get(second_.id);
  changed.remainingQuantity = 2;
  db().write([&] { db().collection<StockEntry>().put(changed); });
  try {
    db().write([&] { inventory_->writeStockConsumption(tooMuch); });
    FAIL() << "the write took stock that was gone";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Batch B-2 no longer has sufficient stock");
  }
  EXPECT_DOUBLE_EQ(remaining(first_), 1);
}

TEST_F(StockConsumptionTest, NonFiniteQuantitiesAreRefused) {
  EXPECT_THROW(draw(std::numeric_limits<double>::quiet_NaN()), Error);
  EXPECT_THROW(inventory_->drawPickedBatches(item_.id, {pick(first_, std::numeric_limits<double>::infinity(), 1)}, 1),
               Error);
}

TEST(BatchPickTest, MapFormRoundTripsAndReadsAnyNumber) {
  BatchPick pick;
  pick.stockEntryId = 7;
  pick.quantity = 2.5;
  pick.unitCost = 12;
  pick.batchNumber = std::string("LOT-1");
  pick.expiryDate = DateTime::local(2025, 1, 31);
  const BatchPick back = BatchPick::fromMap(pick.toMap());
  EXPECT_EQ(back.stockEntryId, 7);
  EXPECT_DOUBLE_EQ(back.quantity, 2.5);
  EXPECT_EQ(back.batchNumber, "LOT-1");
  EXPECT_EQ(back.expiryDate, pick.expiryDate);

  const BatchPick integers = BatchPick::fromMap(Json::parse(R"({"stockEntryId": 3, "quantity": 3, "unitCost": 4})"));
  EXPECT_DOUBLE_EQ(integers.quantity, 3.0);
  EXPECT_EQ(integers.label(), "3");
  for (const char* bad : {R"({"stockEntryId": 3.5, "quantity": 1, "unitCost": 1})",
                          R"({"stockEntryId": "3", "quantity": 1, "unitCost": 1})",
                          R"({"stockEntryId": 3, "quantity": "1", "unitCost": 1})", R"([1])"}) {
    EXPECT_THROW(BatchPick::fromMap(Json::parse(bad)), Error) << bad;
  }

  BatchSelection selection{4, "LOT-2", 2, 9, std::nullopt};
  EXPECT_DOUBLE_EQ(selection.copyWith(3).quantity, 3);
  EXPECT_DOUBLE_EQ(selection.toBatchPick(12).quantity, 24);
  EXPECT_DOUBLE_EQ(selection.toBatchPick(12).unitCost, 9);
}

}  // namespace
}  // namespace quellix::testing
