/*
 * Drives PurchaseReturnForm and SalesReturnForm the way a screen would and then reads the result
 * back from the database. A test loads the form, picks a product, enters a quantity and possibly a
 * party, and calls commitSave; the checks cover the texts the form shows on the way and the stock
 * entries and balances it leaves. The two forms share their calls but differ in defaults: a vendor
 * return settles on account unless told otherwise, a customer return in cash. A product has to be
 * selected after load, because the options come from what load read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/inventory/customer_service.h"
#include "core/inventory/customer_service_provider.h"
#include "core/inventory/vendor_service.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/screens/inventory/purchase_return_form.h"
#include "core/screens/inventory/sales_return_form.h"
#include "core/storage/formatting_providers.h"
#include "stock_forms_fixture.h"

namespace quellix {
namespace {

// The forms and these helpers work on the same container_, so what a form saves is what the
// helpers read back.
class ReturnFormsTest : public testing::StockFormsTest {
 protected:
  // Builds expected texts with the organisation's own formatter, so the tests do not depend on a
  // fixed currency layout.
  std::string money(double amount) { return container_.read(orgMoneyFormattersProvider)->format(amount); }

  // Callers use the id of the returned vendor to read its balance later, so createVendor must have
  // filled it in on v.
  Vendor addVendor(const std::string& name) {
    Vendor v;
    v.orgId = orgId();
    v.name = name;
    container_.read(vendorServiceProvider)->createVendor(v);
    return v;
  }
  Customer addCustomer(const std::string& name) {
    Customer c;
    c.orgId = orgId();
    c.name = name;
    container_.read(customerServiceProvider)->createCustomer(c);
    return c;
  }
  // Reads the stored record, because the Vendor returned by addVendor dates from before the return
  // was saved. The result is dereferenced unchecked, so the id must exist.
  double vendorBalance(int64_t id) { return db().collection<Vendor>().get(id)->currentBalance; }
  double customerBalance(int64_t id) { return db().collection<Customer>().get(id)->currentBalance; }

  // Makes a pick by hand: batch(1, 2, 38) is lot "LOT-1" with quantity 2 at unit cost 38. The ids
  // need no stored batch behind them, as the test using them never commits.
  static BatchSelection batch(int64_t id, double quantity, double unitCost) {
    return BatchSelection{id, "LOT-" + std::to_string(id), quantity, unitCost, std::nullopt};
  }
  // Tests take back() as the return just saved, which relies on findAll giving the entries in the
  // order they were stored.
  std::vector<StockEntry> returns(StockEntryType type) {
    return db().collection<StockEntry>().filter().typeEqualTo(type).findAll();
  }
};

TEST_F(ReturnFormsTest, APurchaseReturnNeverTakesMoreThanTheStockAsLoaded) {
  const Product oil = stock(addProduct("Oil", 40), 3, 40);
  PurchaseReturnForm form(container_, l10n());
  form.load();
  form.selectProduct(optionOf(form, oil.id));
  EXPECT_EQ(form.productCardLine(), "Available: 3.0 pcs \u2022 Cost: " + money(40) + "/pcs");
  // Typing more than the stock is accepted and still priced, 5 × 40 = 200; the refusal comes when
  // refuseBeforeSave is asked.
  form.editQuantity("5");
  EXPECT_EQ(form.refundText(), "200.00");
  const int64_t before = stockEntryCount();
  EXPECT_EQ(form.refuseBeforeSave(),
            (StockFormOutcome{StockFormToast{StockFormToastKind::error, "Insufficient stock. Available: 3.0 pcs"}}));
  EXPECT_EQ(stockEntryCount(), before);
  // A refused attempt must not leave the form marked as saving.
  EXPECT_FALSE(form.saving());

  // All of it may go back; the summary then ends at nothing left.
  form.editQuantity("3");
  const std::optional<StockFormSummary> summary = form.summary();
  ASSERT_TRUE(summary);
  // Without a party the quantity is row 1 and the settlement row 3. A chosen vendor or customer
  // takes row 1 and moves the settlement to row 4, as the tests further down expect.
  EXPECT_EQ(summary->rows.at(1), (StockFormRow{"Return Qty", "-3.0 pcs"}));
  // No vendor is chosen here, so the settlement is cash even though a purchase return starts with
  // settleOnAccount on.
  EXPECT_EQ(summary->rows.at(3), (StockFormRow{"Settlement", "Cash Refund"}));
  EXPECT_EQ(summary->closing, (StockFormRow{"New Stock", "0.00 pcs"}));
  const StockFormOutcome saved = form.commitSave();
  EXPECT_TRUE(saved.close);
  EXPECT_EQ(saved.toast->text, "Purchase return recorded: 3.0 pcs of Oil");
  EXPECT_EQ(product(oil.id).currentStock, 0);
}

TEST_F(ReturnFormsTest, AStockChangeSinceLoadingIsCaughtByTheEngine) {
  const Product oil = stock(addProduct("Oil", 40), 3, 40);
  PurchaseReturnForm form(container_, l10n());
  form.load();
  form.selectProduct(optionOf(form, oil.id));
  form.editQuantity("3");
  // The form still believes in 3 pieces while the sale leaves 1. commitSave is called without
  // refuseBeforeSave, so the engine's own check is what stops the return of 3.
  sell(oil, 2, 60, "1718440000001");
  const StockFormOutcome outcome = form.commitSave();
  EXPECT_FALSE(outcome.close);
  EXPECT_EQ(outcome.toast->text, "Error: Exception: Insufficient stock to return.");
  // The entry survives the failure, so the user can correct the quantity and try again.
  EXPECT_EQ(form.quantityText(), "3");
}

TEST_F(ReturnFormsTest, BatchPicksSetTheQuantityAndPriceTheRefundUntilTheUserTypes) {
  const Product oil = stock(addProduct("Oil", 40), 10, 40);
  const Product ghee = stock(addProduct("Ghee", 90), 2, 90);
  PurchaseReturnForm form(container_, l10n());
  form.load();
  form.selectProduct(optionOf(form, oil.id));
  const std::optional<BatchChoice::Options> picker = form.batchPickerOptions();
  ASSERT_TRUE(picker);
  // With an open quantity the picker has no target to fill, hence the required 0; the sum of the
  // picks becomes the quantity instead.
  EXPECT_EQ(picker->mode, BatchChoice::Mode::openQuantity);
  EXPECT_EQ(picker->requiredQuantity, 0);

  form.takeBatchPicks({batch(1, 2, 38), batch(2, 3.5, 42)});
  EXPECT_EQ(form.quantityText(), "5.5");
  EXPECT_EQ(form.refundText(), "223.00");  // 2 × 38 + 3.5 × 42
  EXPECT_EQ(form.batchPicksText(), "2 batch(es) selected for return.");
  // Opening the picker again starts from the picks already made.
  EXPECT_EQ(form.batchPickerOptions()->initialSelections.size(), 2u);

  // A typed quantity no longer matches the picked lots, so they are dropped and the refund falls
  // back to the cost price, 5 × 40 = 200.
  const std::optional<StockFormToast> toast = form.editQuantity("5");
  EXPECT_EQ(toast, (StockFormToast{StockFormToastKind::info, "Manual quantity entry cleared selected batches."}));
  EXPECT_TRUE(form.batchPicks().empty());
  EXPECT_EQ(form.refundText(), "200.00");
  // The notice belongs to the loss of picks; with none left, a further edit is silent.
  EXPECT_EQ(form.editQuantity("4"), std::nullopt);

  // Dropping the picks prices the refund at the cost price again; picks of nothing change nothing.
  form.takeBatchPicks({batch(1, 1, 38)});
  // The quantity of 1 set by the pick stays, and the refund goes from 1 × 38 to 1 × 40.
  form.clearBatchPicks();
  EXPECT_EQ(form.refundText(), "40.00");
  form.takeBatchPicks({});
  EXPECT_EQ(form.quantityText(), "1.0");

  // Another product empties the quantity and the picks, keeps the refund text, hides the summary.
  form.takeBatchPicks({batch(1, 2, 38)});
  form.selectProduct(optionOf(form, ghee.id));
  EXPECT_EQ(form.quantityText(), "");
  EXPECT_TRUE(form.batchPicks().empty());
  EXPECT_EQ(form.refundText(), "76.00");
  EXPECT_FALSE(form.summary());
}

TEST_F(ReturnFormsTest, TheSettlementDecidesWhetherTheVendorsBalanceMoves) {
  const Product oil = stock(addProduct("Oil", 40), 10, 40);
  const Vendor vendor = addVendor("Everest Wholesale");
  struct Case {
    bool onAccount;
    double balanceAfter;
    std::string settlement;
  };
  // The order of the cases matters because both post to the same vendor. The cash return must
  // leave 0 first; the second then moves the balance by 2 × 40 = 80. Run the other way round, the
  // cash case would find -80 already there.
  for (const Case& c : {Case{false, 0, "Cash Refund"}, Case{true, -80, "AP Adjustment"}}) {
    PurchaseReturnForm form(container_, l10n());
    form.load();
    EXPECT_TRUE(form.settleOnAccount());  // a vendor return reduces the payable unless told otherwise
    EXPECT_EQ(form.partyOptionLabels().at(0), "Cash Refund");
    form.selectProduct(optionOf(form, oil.id));
    // Option 0 is the cash entry, so the first real vendor is at 1.
    form.chooseParty(1);
    form.setSettleOnAccount(c.onAccount);
    form.editQuantity("2");
    // A reference of blanks counts as none and is stored as nullopt, checked after the save.
    form.invoiceReferenceText = "   ";
    EXPECT_EQ(form.summary()->rows.at(1), (StockFormRow{"Vendor Name", "Everest Wholesale"}));
    EXPECT_EQ(form.summary()->rows.at(4), (StockFormRow{"Settlement", c.settlement}));
    ASSERT_TRUE(form.commitSave().close);
    EXPECT_EQ(vendorBalance(vendor.id), c.balanceAfter);
    EXPECT_EQ(returns(StockEntryType::returnOut).back().referenceId, std::nullopt);
  }
  // "Cash Refund" in the list is no vendor at all, whatever the settlement choice says.
  PurchaseReturnForm form(container_, l10n());
  form.load();
  form.chooseParty(1);
  form.chooseParty(0);
  EXPECT_FALSE(form.selectedParty());
  // settleOnAccount keeps the user's choice, while settlesOnAccount tells whether it takes effect,
  // which needs a party. Keeping them apart lets the choice survive a detour through the cash
  // entry.
  EXPECT_TRUE(form.settleOnAccount());
  EXPECT_FALSE(form.settlesOnAccount());
}

TEST_F(ReturnFormsTest, ReturnFieldChecks) {
  // The field checks work on a form that was neither loaded nor given a product. A refund of 0 is
  // allowed although a quantity of 0 is not, and a lone "." is not empty but is no number either.
  PurchaseReturnForm form(container_, l10n());
  EXPECT_EQ(form.quantitySuffix(), "pcs");
  EXPECT_EQ(form.quantityError(""), "This field is required");
  EXPECT_EQ(form.quantityError("0"), "Enter valid quantity");
  EXPECT_EQ(form.refundError(""), "This field is required");
  EXPECT_EQ(form.refundError("0"), std::nullopt);
  EXPECT_EQ(form.refundError("."), "Enter valid amount");
  EXPECT_EQ(form.productError(false), "Select a product");
}

TEST_F(ReturnFormsTest, ASalesReturnPricesTheRefundAtTheSellingPriceAndRestocksAtCost) {
  const Product tea = stock(addProduct("Tea", 90, 150), 1, 90);
  const Product coffee = addProduct("Coffee", 200, 320);
  SalesReturnForm form(container_, l10n());
  form.load();
  form.selectProduct(optionOf(form, tea.id));
  EXPECT_EQ(form.productCardLine(), "Stock: 1.0 pcs \u2022 Selling: " + money(150) + "/pcs");
  form.editQuantity("2");
  // The refund is quantity × selling price, 2 × 150 = 300, while the return cost is per piece and
  // stays 90 whatever the quantity.
  EXPECT_EQ(form.refundText(), "300.00");
  EXPECT_EQ(form.returnCostText(), "90.00");
  // A typed cost lasts until the quantity changes.
  form.editReturnCost("80");
  form.editQuantity("3");
  EXPECT_EQ(form.returnCostText(), "90.00");
  // Another product keeps the quantity and prices both again.
  form.selectProduct(optionOf(form, coffee.id));
  EXPECT_EQ(form.quantityText(), "3");
  // The kept quantity is priced anew, 3 × 320 = 960, and the cost text takes the new product's
  // 200.
  EXPECT_EQ(form.refundText(), "960.00");
  EXPECT_EQ(form.returnCostText(), "200.00");
  form.selectProduct(optionOf(form, tea.id));
  form.editQuantity("2");
  // More than the stock comes back without a question.
  EXPECT_EQ(form.summary()->rows.at(1), (StockFormRow{"Return Qty", "+2.0 pcs"}));
  // The stock of 1 grows by 2. Unlike a purchase return, goods coming in have no upper limit from
  // the stock.
  EXPECT_EQ(form.summary()->closing, (StockFormRow{"New Stock", "3.00 pcs"}));
  EXPECT_EQ(form.commitSave().toast->text, "Sales return recorded: 2.0 pcs of Tea");
  const StockEntry back = returns(StockEntryType::returnIn).at(0);
  EXPECT_EQ(back.unitCost, 90);  // the switch is off: the hidden cost text is not sent
  // The returned goods form an entry of their own with the full quantity still to draw from.
  EXPECT_EQ(back.remainingQuantity, 2);
}

TEST_F(ReturnFormsTest, TheCustomCostCountsOnlyWhileTheSwitchIsOn) {
  const Product tea = stock(addProduct("Tea", 90, 150), 5, 90);
  // An emptied cost field sends no cost: the goods come back at the product's cost price of the
  // moment, which the first return (at 75) has re-priced.
  struct Case {
    std::string costText;
    std::optional<double> restockCost;
  };
  // The case with 75 has to run first: it moves the cost price away from 90, so the empty case can
  // show that the current price is used and not the original one.
  for (const Case& c : {Case{"75", 75}, Case{"", std::nullopt}}) {
    SalesReturnForm form(container_, l10n());
    form.load();
    form.selectProduct(optionOf(form, tea.id));
    form.editQuantity("1");
    form.setCustomCost(true);
    form.editReturnCost(c.costText);
    // Read before the save, since the save itself may re-price the product.
    const double costPrice = product(tea.id).costPrice;
    ASSERT_TRUE(form.commitSave().close);
    EXPECT_EQ(returns(StockEntryType::returnIn).back().unitCost, c.restockCost.value_or(costPrice)) << c.costText;
  }
  EXPECT_NE(product(tea.id).costPrice, 90);
}

TEST_F(ReturnFormsTest, ACustomerReturnIsCashUntilTheCreditNoteIsChosen) {
  const Product tea = stock(addProduct("Tea", 90, 150), 5, 90);
  const Customer ramesh = addCustomer("Ramesh Shrestha");
  struct Case {
    bool creditNote;
    double balanceAfter;
    std::string settlement;
  };
  // Cash runs first so that the balance is still 0 when it is checked; the credit note then lowers
  // it by 1 × 150.
  for (const Case& c : {Case{false, 0, "Cash Refund"}, Case{true, -150, "AR Adjustment (Credit Note)"}}) {
    SalesReturnForm form(container_, l10n());
    form.load();
    EXPECT_FALSE(form.settleOnAccount());
    form.selectProduct(optionOf(form, tea.id));
    form.chooseParty(1);
    // The balance is 0 in both passes, because the credit note is posted only at the end of the
    // second.
    EXPECT_EQ(form.partyOptionSubtitles().at(1), "Balance: " + money(customerBalance(ramesh.id)));
    form.setSettleOnAccount(c.creditNote);
    form.editQuantity("1");
    EXPECT_EQ(form.summary()->rows.at(1), (StockFormRow{"Customer Name", "Ramesh Shrestha"}));
    EXPECT_EQ(form.summary()->rows.at(4), (StockFormRow{"Settlement", c.settlement}));
    ASSERT_TRUE(form.commitSave().close);
    EXPECT_EQ(customerBalance(ramesh.id), c.balanceAfter);
  }
}

}  // namespace
}  // namespace quellix
