/*
 * Exercises StockEntryForm in its three modes: opening stock, quick purchase and restock. The user
 * enters quantity and cost in a chosen unit, and the form converts both to the base unit before
 * storing them, so the tests compare the summary in the typed unit with the entry in pieces. A
 * quick purchase can also name a vendor, whose balance then rises by the posted value. Load must
 * come before selecting a product or vendor, and the unit is chosen after the product that defines
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/inventory/vendor_service.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/screens/inventory/stock_entry_form.h"
#include "core/storage/formatting_providers.h"
#include "core/util/money.h"
#include "stock_forms_fixture.h"

namespace quellix {
namespace {

class StockEntryFormTest : public testing::StockFormsTest {
 protected:
  // Rice is kept in pieces and bought by the box of 12; 10 pieces are on the shelf.
  Product boxedRice() {
    Product p;
    p.orgId = orgId();
    p.name = "Rice";
    p.sku = "RICE";
    p.secondaryUnit = "box";
    // Base pieces per secondary unit: 2 boxes are 24 pieces.
    p.conversionFactor = 12;
    p = inventory().createProduct(p);
    // stock() records an opening stock entry, so tests that count those entries find this one
    // first.
    return stock(p, 10, 10);
  }

  std::string money(double amount) { return container_.read(orgMoneyFormattersProvider)->format(amount); }

  // Tests index into the result or take back() as the newest, relying on entries coming in the
  // order they were stored.
  std::vector<StockEntry> entriesOf(int64_t productId, StockEntryType type) {
    return db().collection<StockEntry>().filter().productIdEqualTo(productId).typeEqualTo(type).findAll();
  }
};

TEST_F(StockEntryFormTest, TheRouteTypeChoosesTheMode) {
  EXPECT_EQ(StockEntryForm::modeOf("opening_stock"), StockEntryMode::openingStock);
  EXPECT_EQ(StockEntryForm::modeOf("purchase"), StockEntryMode::quickPurchase);
  EXPECT_EQ(StockEntryForm::modeOf("restock"), StockEntryMode::restock);
  // An unknown route type falls back to restock and raises no error.
  EXPECT_EQ(StockEntryForm::modeOf("anything"), StockEntryMode::restock);
}

TEST_F(StockEntryFormTest, BoxesShowTheirBaseQuantityAndStoreInPieces) {
  const Product rice = boxedRice();
  StockEntryForm form(container_, l10n(), StockEntryMode::openingStock);
  form.load();
  ASSERT_FALSE(form.loading());
  form.selectProduct(optionOf(form, rice.id));
  EXPECT_EQ(form.availableUnits(), (std::vector<std::string>{"pcs", "box"}));
  EXPECT_EQ(form.productCardLines().at(1), "Secondary unit: box (1 box = 12.0 pcs)");
  // The units come from the selected product, so this has to follow selectProduct.
  form.chooseUnit("box");
  form.quantityText = "2";
  form.unitCostText = "120";
  EXPECT_EQ(form.unitCostCaption(), "Cost per box");

  const std::optional<StockFormSummary> summary = form.summary();
  ASSERT_TRUE(summary);
  const std::vector<StockFormRow> expected = {{"Product Name", "Rice"},
                                              {"Quantity", "+2.0 box"},
                                              {"Base Qty", "24.00 pcs"},
                                              {"Unit Cost", money(120) + "/box"},
                                              {"Total Value", money(240)}};
  EXPECT_EQ(summary->rows, expected);
  // The closing row is in the base unit whatever was typed: 10 + 2 × 12 = 34.
  EXPECT_EQ(summary->closing, (StockFormRow{"New Stock", "34.00 pcs"}));

  const StockFormOutcome outcome = form.commitSave();
  EXPECT_TRUE(outcome.close);
  EXPECT_EQ(outcome.toast, (StockFormToast{StockFormToastKind::success, "Opening stock recorded: 2.0 box of Rice"}));
  const std::vector<StockEntry> opening = entriesOf(rice.id, StockEntryType::openingStock);
  // The first entry is the 10 pieces from boxedRice, the second is the one saved here.
  ASSERT_EQ(opening.size(), 2u);
  EXPECT_EQ(opening[1].quantity, 24);
  // The cost per box is spread over its pieces, 120 / 12 = 10, so that 24 × 10 gives the same 240
  // as 2 × 120.
  EXPECT_EQ(opening[1].unitCost, 10);
  EXPECT_EQ(product(rice.id).currentStock, 34);

  // Back in pieces the typed cost stays what it was: a unit change never rescales it.
  form.chooseUnit("pcs");
  EXPECT_EQ(form.unitCostText, "120");
  // The typed quantity is already in the base unit, so the row that translates it is dropped and
  // four of the five remain.
  EXPECT_EQ(form.summary()->rows.size(), 4u);  // no Base Qty row
}

TEST_F(StockEntryFormTest, AProductWithoutCostKeepsTheTypedCost) {
  const Product free = addProduct("Sample", 0);
  const Product tea = addProduct("Tea", 12.5);
  StockEntryForm form(container_, l10n(), StockEntryMode::restock);
  form.load();
  form.unitCostText = "7";
  form.selectProduct(optionOf(form, free.id));
  // A cost price of 0 has nothing to suggest, so the 7 typed earlier stays; the product after it
  // has a cost and overwrites the text.
  EXPECT_EQ(form.unitCostText, "7");
  form.selectProduct(optionOf(form, tea.id));
  EXPECT_EQ(form.unitCostText, "12.50");
  EXPECT_EQ(form.selectedUnit(), "pcs");
}

TEST_F(StockEntryFormTest, QuantityAndCostChecks) {
  StockEntryForm form(container_, l10n(), StockEntryMode::openingStock);
  EXPECT_EQ(form.quantityError(""), "This field is required");
  EXPECT_EQ(form.quantityError("0"), "Enter valid qty");
  // A lone "." gets past the empty check but is no number.
  EXPECT_EQ(form.quantityError("."), "Enter valid qty");
  EXPECT_EQ(form.quantityError("0.5"), std::nullopt);
  EXPECT_EQ(form.unitCostError(""), "This field is required");
  // Goods may come in free of charge, so a cost of 0 is valid where a quantity of 0 is not.
  EXPECT_EQ(form.unitCostError("0"), std::nullopt);
  EXPECT_EQ(form.unitCostError("."), "Enter valid cost");
}

TEST_F(StockEntryFormTest, AQuickPurchaseOnCreditRaisesTheVendorAndARestockIsAlwaysCash) {
  const Product tea = addProduct("Tea", 0);
  Vendor wholesale;
  wholesale.orgId = orgId();
  wholesale.name = "Everest Wholesale";
  wholesale.phone = "9841000000";
  container_.read(vendorServiceProvider)->createVendor(wholesale);

  StockEntryForm purchase(container_, l10n(), StockEntryMode::quickPurchase);
  purchase.load();
  // The cash entry stands first, followed by the one vendor, so chooseVendorOption(1) below means
  // that vendor.
  ASSERT_EQ(purchase.vendorOptions().size(), 2u);
  EXPECT_EQ(purchase.vendorOptions()[0].name, "Cash Purchase");
  EXPECT_EQ(purchase.vendorOptionSubtitle(0), "Record as cash transaction");
  EXPECT_EQ(purchase.vendorOptionSubtitle(1), "9841000000");
  EXPECT_TRUE(purchase.vendorOptionMatches(1, "9841"));
  // The search looks at the phone number, which the cash entry does not have.
  EXPECT_FALSE(purchase.vendorOptionMatches(0, "9841"));
  purchase.selectProduct(optionOf(purchase, tea.id));
  purchase.chooseVendorOption(1);
  purchase.quantityText = "5";
  purchase.unitCostText = "20";
  purchase.invoiceReferenceText = "  PUR-INV-001 ";
  EXPECT_EQ(purchase.summary()->rows.back(), (StockFormRow{"Vendor Name", "Everest Wholesale"}));
  EXPECT_EQ(purchase.commitSave().toast->text, "Quick purchase recorded: 5.0 pcs of Tea");
  const Vendor stored = container_.read(vendorServiceProvider)->getVendors(orgId()).at(0);
  // The vendor is owed the full purchase, 5 × 20 = 100.
  EXPECT_EQ(stored.currentBalance, 100);
  EXPECT_EQ(entriesOf(tea.id, StockEntryType::purchase).at(0).referenceId, "PUR-INV-001");

  // A restock shows no vendor or reference field, so whatever they held is not sent.
  StockEntryForm restock(container_, l10n(), StockEntryMode::restock);
  restock.load();
  EXPECT_FALSE(restock.showsVendor());
  restock.selectProduct(optionOf(restock, tea.id));
  // Set on purpose although the field is hidden, to show that the mode and not the held value
  // decides what is sent.
  restock.chooseVendorOption(1);
  restock.invoiceReferenceText = "IGNORED";
  restock.quantityText = "1";
  restock.unitCostText = "20";
  EXPECT_EQ(restock.commitSave().toast->text, "Stock entry recorded: 1.0 pcs of Tea");
  // Had the vendor been sent, the balance would now be 120.
  EXPECT_EQ(container_.read(vendorServiceProvider)->getVendors(orgId()).at(0).currentBalance, 100);
  // A restock is stored under the purchase type too, so it follows the quick purchase at index 1.
  EXPECT_EQ(entriesOf(tea.id, StockEntryType::purchase).at(1).referenceId, std::nullopt);
}

// The summary's total value is the value the entry posts, which the vendor is then owed: typed
// quantity × cost can round to the other cent than the batch's value in pieces does.
TEST_F(StockEntryFormTest, TheTotalValueShownIsTheValuePosted) {
  const Product rice = boxedRice();
  Vendor wholesale;
  wholesale.orgId = orgId();
  wholesale.name = "Everest Wholesale";
  container_.read(vendorServiceProvider)->createVendor(wholesale);
  struct Case {
    const char* unit;
    const char* quantity;
    const char* cost;
    double value;
  };
  // The quantity is converted first and the cost is divided by 12. For 0.1 box at 17.15 that is
  // 1.2 × 17.15 / 12 = 1.715, posted as 1.72. The last two cases are the plain ones: 0.1 piece at
  // 1.15 gives 0.115, posted as 0.11, and whole boxes need no rounding.
  const Case cases[] = {
      {"box", "0.1", "1.15", 0.12},   // 1.2 pcs at 0.0958333...: 0.115, where 0.1 × 1.15 is 0.11499...
      {"box", "0.1", "17.15", 1.72},
      {"pcs", "0.1", "1.15", 0.11},   // in pieces the two are the same product
      {"box", "2", "120", 240},
  };
  for (const Case& c : cases) {
    StockEntryForm form(container_, l10n(), StockEntryMode::quickPurchase);
    form.load();
    form.selectProduct(optionOf(form, rice.id));
    form.chooseVendorOption(1);
    form.chooseUnit(c.unit);
    form.quantityText = c.quantity;
    form.unitCostText = c.cost;
    // Taken before the save, because the test is about what the user saw when deciding to save.
    const std::optional<StockFormSummary> summary = form.summary();
    ASSERT_TRUE(summary) << c.cost;
    // The four cases share one vendor and the debt adds up, so each case checks the increase and
    // not the balance.
    const double owedBefore = container_.read(vendorServiceProvider)->getVendors(orgId()).at(0).currentBalance;
    EXPECT_TRUE(form.commitSave().close) << c.cost;

    const StockEntry batch = entriesOf(rice.id, StockEntryType::purchase).back();
    EXPECT_DOUBLE_EQ(batch.totalValue, c.value) << c.unit << " " << c.cost;
    EXPECT_EQ(summary->rows.back(), (StockFormRow{"Vendor Name", "Everest Wholesale"}));
    // The vendor's name closes the rows, which puts the total value second from the end whether or
    // not there is a Base Qty row.
    EXPECT_EQ(summary->rows.at(summary->rows.size() - 2), (StockFormRow{"Total Value", money(batch.totalValue)}))
        << c.unit << " " << c.cost;
    const double owed = container_.read(vendorServiceProvider)->getVendors(orgId()).at(0).currentBalance;
    // Compared in whole cents, since the difference of two summed doubles may be off in its last
    // digits.
    EXPECT_EQ(money::toCents(owed) - money::toCents(owedBefore), money::toCents(batch.totalValue)) << c.cost;
  }
}

TEST_F(StockEntryFormTest, AnEngineRefusalKeepsTheEntriesAndStoresNothing) {
  const Product tea = addProduct("Tea", 10);
  StockEntryForm form(container_, l10n(), StockEntryMode::openingStock);
  form.load();
  form.selectProduct(optionOf(form, tea.id));
  // The cost needs no typing: selecting the product has filled in its cost price of 10.
  form.quantityText = "3";
  // Removed behind the form's back, so the form still holds a product that looks valid and only
  // the engine can notice at commit.
  db().write([&] { db().collection<Product>().remove(tea.id); });
  const int64_t before = stockEntryCount();

  const StockFormOutcome outcome = form.commitSave();
  EXPECT_FALSE(outcome.close);
  EXPECT_EQ(outcome.toast, (StockFormToast{StockFormToastKind::error, "Error: Exception: Product not found"}));
  EXPECT_EQ(stockEntryCount(), before);
  // The failure must also end the saving state, or the form could not be submitted again.
  EXPECT_FALSE(form.saving());
  EXPECT_EQ(form.quantityText, "3");
}

TEST_F(StockEntryFormTest, SavingWithoutAProductOnlyWarns) {
  StockEntryForm form(container_, l10n(), StockEntryMode::openingStock);
  form.load();
  // Here the missing product gives a warning toast; the adjustment form uses the info kind for the
  // same sentence.
  EXPECT_EQ(form.refuseBeforeSave(),
            (StockFormOutcome{StockFormToast{StockFormToastKind::warning, "Please select a product"}, false}));
}

}  // namespace
}  // namespace quellix
