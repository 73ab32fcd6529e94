/*
 * Checks how a quantity to sell is spread over the stock batches of a product. Reservations from
 * other cart lines first reduce what each batch offers; then one batch is picked, the quantity is
 * filled in automatically, or amounts are typed per batch. Selections keep the order in which they
 * were made, and that order is what apply returns. Expiry marks are tested apart, against a fixed
 * date.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/screens/pos/batch_choice.h"

namespace quellix {
namespace {

// The unit cost is ten times the id, so a cost tells which batch it came from: 20 means batch 2.
StockEntry batch(int64_t id, double remaining, std::optional<std::string> number = std::nullopt) {
  StockEntry e;
  e.id = id;
  e.remainingQuantity = remaining;
  e.unitCost = 10.0 * static_cast<double>(id);
  e.batchNumber = std::move(number);
  return e;
}

BatchChoice::Options exact(double required) {
  BatchChoice::Options options;
  options.requiredQuantity = required;
  return options;
}

// Batch 1 holds 5 and has 2 picked, leaving 3. The automatic 4 take those 3 and 1 more from batch
// 2, so 0 and 7 stay available.
TEST(BatchChoiceTest, AutomaticLinesReserveOldestBatchesAfterPicks) {
  const std::vector<StockEntry> batches = {batch(1, 5, "OLD"), batch(2, 8, "NEW")};
  BatchChoice::Options options;
  options.mode = BatchChoice::Mode::singleBatch;
  options.reservedQuantities = {{1, 2}};
  options.autoBatchQuantity = 4;
  const BatchChoice choice(options);
  const auto reserved = choice.effectiveReserved(batches);
  EXPECT_EQ(BatchChoice::available(batches[0], reserved), 0);
  EXPECT_EQ(reserved.at(1), 5);
  EXPECT_EQ(BatchChoice::available(batches[1], reserved), 7);
  // A dimmed batch cannot be picked; a free one gives exactly one unit whatever is required.
  EXPECT_FALSE(choice.pickSingle(batches[0], reserved));
  const auto pick = choice.pickSingle(batches[1], reserved);
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick->quantity, 1.0);
  EXPECT_EQ(pick->batchNumber, "NEW");
  EXPECT_EQ(pick->unitCost, 20);
  // The pick is handed back to the caller and not recorded in the choice, which therefore still is
  // not valid.
  EXPECT_FALSE(choice.isValid());
}

TEST(BatchChoiceTest, AutoFillWalksEntryOrderAndStopsShortWhenStockIsShort) {
  const std::vector<StockEntry> batches = {batch(1, 3), batch(2, 4), batch(3, 9)};
  BatchChoice::Options options = exact(6);
  options.reservedQuantities = {{2, 1}};
  BatchChoice choice(options);
  // Batch 1 gives all its 3. Batch 2 has 4 less 1 reserved and gives the other 3, so the 6 are
  // reached and batch 3 stays blank.
  choice.autoFill(batches);
  EXPECT_EQ(choice.fieldText(1), "3.00");
  EXPECT_EQ(choice.fieldText(2), "3.00");
  EXPECT_EQ(choice.fieldText(3), "");
  EXPECT_TRUE(choice.isValid());

  BatchChoice shortOf(exact(100));
  shortOf.autoFill(batches);
  // 3 + 4 + 9 is all there is, so the fill ends at 16 of the 100.
  EXPECT_EQ(shortOf.totalSelected(), 16);
  EXPECT_FALSE(shortOf.isValid());

  BatchChoice::Options open;
  open.mode = BatchChoice::Mode::openQuantity;
  open.initialSelections = {BatchSelection{3, "", 2, 0, {}}};
  BatchChoice empty(open);
  EXPECT_TRUE(empty.isValid());
  empty.autoFill(batches);  // nothing required: the selection is cleared, nothing selected
  EXPECT_EQ(empty.totalSelected(), 0);
  EXPECT_FALSE(empty.isValid());
}

TEST(BatchChoiceTest, TypedQuantitiesKeepSelectionOrder) {
  const std::vector<StockEntry> batches = {batch(1, 5, "A"), batch(2, 5), batch(3, 5, "C")};
  BatchChoice::Options options = exact(10);
  // Batch 3 starts out selected, so it stays ahead of batches 1 and 2, which are typed later.
  options.initialSelections = {BatchSelection{3, "C", 1, 30, {}}};
  BatchChoice choice(options);
  EXPECT_FALSE(choice.setQuantityText(1, "4"));
  EXPECT_FALSE(choice.setQuantityText(2, "5"));
  EXPECT_FALSE(choice.setQuantityText(3, "0.9995"));  // changing keeps its place
  EXPECT_TRUE(choice.isValid());                       // 9.9995 is within the tolerance
  // 4 + 5 + 0.998 is 9.998, and being 0.002 short is too much.
  EXPECT_FALSE(choice.setQuantityText(3, "0.998"));
  EXPECT_FALSE(choice.isValid());

  std::vector<BatchSelection> applied = choice.apply(batches);
  ASSERT_EQ(applied.size(), 3u);
  EXPECT_EQ(applied[0].stockEntryId, 3);
  EXPECT_EQ(applied[2].stockEntryId, 2);
  EXPECT_EQ(applied[2].batchNumber, "");  // a batch without a number carries none

  // Removing and typing again moves a batch to the end; refused text drops it and says why.
  EXPECT_FALSE(choice.setQuantityText(1, ""));
  EXPECT_FALSE(choice.setQuantityText(1, "2"));
  EXPECT_EQ(choice.apply(batches).back().stockEntryId, 1);
  EXPECT_EQ(choice.setQuantityText(2, "-1"), "Enter a number that is not negative");
  // Any returned text means refusal; an accepted quantity returns nothing.
  EXPECT_TRUE(choice.setQuantityText(2, "lots"));
  EXPECT_FALSE(choice.selectedQuantity(2));
  // More than the batch holds is taken as typed.
  choice.setQuantityText(2, "50");
  EXPECT_EQ(choice.apply(batches).back().quantity, 50);
}

// An expired batch also counts as near expiry, and one without a date never does. 29 days ahead is
// near and 31 is not; the exact edge between them is not pinned down here.
TEST(BatchChoiceTest, ExpiryMarks) {
  const DateTime now = DateTime::utc(2024, 6, 15);
  StockEntry e = batch(1, 1);
  EXPECT_FALSE(BatchChoice::isNearExpiry(e, now));
  e.expiryDate = now.addDays(-1);
  EXPECT_TRUE(BatchChoice::isExpired(e, now));
  EXPECT_TRUE(BatchChoice::isNearExpiry(e, now));
  e.expiryDate = now.addDays(29);
  EXPECT_FALSE(BatchChoice::isExpired(e, now));
  EXPECT_TRUE(BatchChoice::isNearExpiry(e, now));
  e.expiryDate = now.addDays(31);
  EXPECT_FALSE(BatchChoice::isNearExpiry(e, now));
}

}  // namespace
}  // namespace quellix
