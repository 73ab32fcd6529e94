/*
 * Exercises StockAdjustmentForm, which corrects stock up or down with a reason and a note. The
 * direction steers the rest of the form: the default reason, which products are offered, and
 * whether batches can be picked. The tests change the direction, product, quantity and picks in
 * turn to see what each change keeps or clears, then commit and read back the adjustment entries
 * and the remaining stock. Products are stocked before load, since the form works on what it read
 * then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screens/inventory/stock_adjustment_form.h"
#include "core/storage/formatting_providers.h"
#include "stock_forms_fixture.h"

namespace quellix {
namespace {

class StockAdjustmentFormTest : public testing::StockFormsTest {
 protected:
  std::string money(double amount) { return container_.read(orgMoneyFormattersProvider)->format(amount); }

  // Chooses by id among the options the form offers at that moment, so the direction must be set
  // before a product that only one direction lists.
  static void choose(StockAdjustmentForm& form, int64_t productId) { form.chooseProduct(optionOf(form, productId)); }
  std::vector<StockEntry> adjustments() {
    return db().collection<StockEntry>().filter().typeEqualTo(StockEntryType::adjustment).findAll();
  }
};

TEST_F(StockAdjustmentFormTest, ADecreaseStopsAtTheStockAndRecordsItsReason) {
  const Product glass = stock(addProduct("Glass", 20), 10, 20);
  StockAdjustmentForm form(container_, l10n());
  form.load();
  // A new form takes stock away and gives damage as the reason.
  EXPECT_FALSE(form.increase());
  EXPECT_EQ(form.reason(), AdjustmentReason::damage);
  choose(form, glass.id);
  form.editQuantity("15");
  form.notesText = "  broken ";
  // Removing 15 of 10 is refused with an info toast, not the error kind the purchase return uses.
  EXPECT_EQ(form.refuseBeforeSave(),
            (StockFormOutcome{
                StockFormToast{StockFormToastKind::info, "Cannot remove 15.0 pcs. Available stock: 10.0 pcs"}}));
  EXPECT_TRUE(adjustments().empty());

  // Taking exactly what is there is allowed and brings the stock to 0.
  form.editQuantity("10");
  const std::optional<StockFormSummary> summary = form.summary();
  ASSERT_TRUE(summary);
  // The quantity carries the sign of the direction while the value is shown without one, 10 × 20 =
  // 200.
  const std::vector<StockFormRow> rows = {
      {"Product", "Glass"}, {"Reason", "Damage"}, {"Quantity", "-10.0 pcs"}, {"Est. Value", money(200)}};
  EXPECT_EQ(summary->rows, rows);
  EXPECT_EQ(summary->closing, (StockFormRow{"New Stock", "0.00 pcs"}));
  const StockFormOutcome outcome = form.commitSave();
  EXPECT_TRUE(outcome.close);
  EXPECT_EQ(outcome.toast, (StockFormToast{StockFormToastKind::success, "Stock adjusted: -10.0 pcs of Glass"}));
  ASSERT_EQ(adjustments().size(), 1u);
  // The stored note is the reason's label, a colon and the typed text with its outer blanks
  // removed.
  EXPECT_EQ(adjustments()[0].notes, "Damage: broken");
  // The entry keeps the decrease as a negative quantity.
  EXPECT_EQ(adjustments()[0].quantity, -10);
  EXPECT_EQ(product(glass.id).currentStock, 0);
}

TEST_F(StockAdjustmentFormTest, TheDirectionDecidesReasonsProductsAndPicks) {
  const Product glass = stock(addProduct("Glass", 20), 10, 20);
  const Product empty = addProduct("Empty", 5);
  StockAdjustmentForm form(container_, l10n());
  form.load();
  ASSERT_EQ(form.productOptions().size(), 1u);  // only what is in stock can go down

  // Turning the direction replaces the reason with that direction's default and lets the product
  // without stock into the list.
  form.setIncrease(true);
  EXPECT_EQ(form.reason(), AdjustmentReason::found);
  EXPECT_EQ(form.productOptions().size(), 2u);
  choose(form, empty.id);
  // Batches are a matter of taking stock out, so an increase does not offer them.
  EXPECT_FALSE(form.showsBatches());
  form.editQuantity("2");
  EXPECT_EQ(form.summary()->rows.at(3), (StockFormRow{"Est. Value", money(10)}));  // no value: the cost price

  form.setIncrease(false);
  EXPECT_EQ(form.reason(), AdjustmentReason::damage);
  EXPECT_FALSE(form.selectedProduct());  // nothing of it to take away
  // Losing the product through a change of direction leaves the typed quantity alone, unlike
  // choosing another product, which empties it.
  EXPECT_EQ(form.quantityText(), "2");

  choose(form, glass.id);
  EXPECT_TRUE(form.showsBatches());
  // The quantity becomes the sum of the picks, 3 + 4 = 7.
  form.takeBatchPicks({BatchSelection{1, "", 3, 18, std::nullopt}, BatchSelection{2, "", 4, 22, std::nullopt}});
  EXPECT_EQ(form.quantityText(), "7.0");
  EXPECT_EQ(form.batchPicksText(), "2 batch(es) selected for adjustment.");
  EXPECT_EQ(form.editQuantity("6"),
            (StockFormToast{StockFormToastKind::info, "Manual quantity entry cleared selected batches."}));
  EXPECT_TRUE(form.batchPicks().empty());
  // Picked anew because the typed 6 has just cleared the first picks; otherwise the next check
  // would pass without the direction having done anything.
  form.takeBatchPicks({BatchSelection{1, "", 3, 18, std::nullopt}});
  form.setIncrease(true);
  EXPECT_TRUE(form.batchPicks().empty());
  // Another product clears the quantity and the picks.
  choose(form, empty.id);
  EXPECT_EQ(form.quantityText(), "");
}

TEST_F(StockAdjustmentFormTest, ADecreaseFromPickedBatchesDrawsThem) {
  const Product glass = addProduct("Glass", 20);
  const Product stocked = stock(glass, 10, 20);
  // The batch that stock() created. Its real id is needed because this test commits and the engine
  // draws from the picked entry.
  const StockEntry batch = db().collection<StockEntry>().filter().productIdEqualTo(glass.id).findFirst().value();
  StockAdjustmentForm form(container_, l10n());
  form.load();
  choose(form, stocked.id);
  form.chooseReason(AdjustmentReason::theft);
  // No quantity is typed: the pick alone supplies the 4.
  form.takeBatchPicks({BatchSelection{batch.id, "", 4, 20, std::nullopt}});
  form.notesText = "night shift";
  ASSERT_TRUE(form.commitSave().close);
  // The picked batch goes from 10 to 6, which shows that the draw reached the entry that was
  // named.
  EXPECT_EQ(db().collection<StockEntry>().get(batch.id)->remainingQuantity, 6);
  EXPECT_EQ(adjustments().at(0).notes, "Theft: night shift");
}

TEST_F(StockAdjustmentFormTest, FieldChecksAndQuietStops) {
  StockAdjustmentForm form(container_, l10n());
  form.load();
  // A note of blanks counts as missing, while one with text between blanks passes.
  EXPECT_EQ(form.notesError("   "), "Please provide a note for this adjustment");
  EXPECT_EQ(form.notesError(" ok "), std::nullopt);
  EXPECT_EQ(form.quantityError(""), "Required");
  EXPECT_EQ(form.quantityError("0"), "Enter valid quantity");
  EXPECT_EQ(form.productError(false), "Select a product");
  EXPECT_EQ(form.refuseBeforeSave(),
            (StockFormOutcome{StockFormToast{StockFormToastKind::info, "Please select a product"}}));
  // Exact equality holds only as long as the fixture's clock gives the same time here as when the
  // form took its date.
  EXPECT_EQ(form.adjustmentDate(), storage_.clock().now());
}

}  // namespace
}  // namespace quellix
