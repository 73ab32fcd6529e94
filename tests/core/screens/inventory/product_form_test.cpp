/*
 * Checks ProductForm on its own, with products and vendors built in memory and no database. The
 * form holds its fields as text: a stored product is turned into text when the form opens,
 * validate judges that text, and applyTo parses it back into a product. applyEditedProductFields
 * then carries the edits over to the product as it is stored by that time. The remaining checks
 * cover the choices and suggestions offered while typing, and the fields that change along with
 * another one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/screens/inventory/product_form.h"

namespace quellix::testing {
namespace {

std::unique_ptr<AppLocalizations> englishForForm() { return lookupAppLocalizations("en"); }

// Passes validation as it stands, so an error found after one change can be put down to that
// change.
ProductForm validNewProductForm() {
  ProductForm form;
  form.name = "Tea";
  form.sku = "T-1";
  form.sellingPrice = "12";
  return form;
}

TEST(ProductFormTest, FieldRulesRefuseWhatCannotBeStored) {
  const auto l10n = englishForForm();
  // One row of the table: change spoils or adjusts a valid form, field picks the error to look at,
  // and message is the text expected there, with nullopt meaning that the input is accepted.
  struct Case {
    const char* what;
    std::function<void(ProductForm&)> change;
    std::function<std::optional<std::string>(const ProductFormErrors&)> field;
    std::optional<std::string> message;
  };
  const auto name = [](const ProductFormErrors& e) { return e.name; };
  const auto sku = [](const ProductFormErrors& e) { return e.sku; };
  const auto price = [](const ProductFormErrors& e) { return e.sellingPrice; };
  const auto factor = [](const ProductFormErrors& e) { return e.conversionFactor; };
  const auto days = [](const ProductFormErrors& e) { return e.expiryAlertDays; };
  const auto opening = [](const ProductFormErrors& e) { return e.openingQuantity; };
  const auto cost = [](const ProductFormErrors& e) { return e.costPrice; };
  const auto openingCost = [](const ProductFormErrors& e) { return e.openingUnitCost; };
  const auto minOrder = [](const ProductFormErrors& e) { return e.minOrderQty; };
  const auto lowStock = [](const ProductFormErrors& e) { return e.lowStockAlert; };
  const std::string negative = "Must not be negative";
  const std::string required = "This field is required";
  const std::string aboveZero = "Must be greater than 0";
  const std::string positive = "Must be a valid positive number";
  // Empty and zero are separate cases. The selling price must be filled in but may be 0, while
  // cost, minimum order and low stock alert may be empty. Some fields are checked only when they
  // apply: the conversion factor once a secondary unit is set, the expiry days on a perishable
  // product, and the opening quantity when opening stock is added. "abc" as a factor without a
  // unit therefore passes, and so does "x" as days on a product that is not perishable.
  const std::vector<Case> cases{
      {"blank name", [](ProductForm& f) { f.name = "   "; }, name, required},
      {"blank SKU", [](ProductForm& f) { f.sku = "  "; }, sku, required},
      {"empty price", [](ProductForm& f) { f.sellingPrice = ""; }, price, required},
      {"text price", [](ProductForm& f) { f.sellingPrice = "abc"; }, price, std::string("Invalid number")},
      {"price of 0", [](ProductForm& f) { f.sellingPrice = "0"; }, price, std::nullopt},
      {"price -950", [](ProductForm& f) { f.sellingPrice = "-950"; }, price, negative},
      {"cost -0.5", [](ProductForm& f) { f.costPrice = "-0.5"; }, cost, negative},
      {"cost 0", [](ProductForm& f) { f.costPrice = "0"; }, cost, std::nullopt},
      {"cost empty", [](ProductForm& f) { f.costPrice = " "; }, cost, std::nullopt},
      {"min order qty abc", [](ProductForm& f) { f.minOrderQty = "abc"; }, minOrder, std::string("Invalid number")},
      {"min order qty empty", [](ProductForm& f) { f.minOrderQty = ""; }, minOrder, std::nullopt},
      {"low stock alert 5x", [](ProductForm& f) { f.lowStockAlert = "5x"; }, lowStock, std::string("Invalid number")},
      {"low stock alert 0", [](ProductForm& f) { f.lowStockAlert = "0"; }, lowStock, std::nullopt},
      {"cost abc", [](ProductForm& f) { f.costPrice = "abc"; }, cost, std::string("Invalid number")},
      {"cost 1.2.3", [](ProductForm& f) { f.costPrice = "1.2.3"; }, cost, std::string("Invalid number")},
      {"opening cost x",
       [](ProductForm& f) {
         // Opening stock needs a quantity as well, so a good one is given here. Otherwise the
         // missing quantity would raise a second error beside the one on the cost.
         f.addOpeningStock = true;
         f.openingQuantity = "5";
         f.openingUnitCost = "x";
       },
       openingCost, std::string("Invalid number")},
      {"opening cost empty",
       [](ProductForm& f) {
         f.addOpeningStock = true;
         f.openingQuantity = "5";
         f.openingUnitCost = "";
       },
       openingCost, std::nullopt},
      {"opening cost -3",
       [](ProductForm& f) {
         f.addOpeningStock = true;
         f.openingQuantity = "5";
         f.openingUnitCost = "-3";
       },
       openingCost, negative},
      {"infinite price", [](ProductForm& f) { f.sellingPrice = "inf"; }, price, std::string("Invalid number")},
      {"factor 0", [](ProductForm& f) { f.secondaryUnit = "box"; f.conversionFactor = "0"; }, factor, aboveZero},
      {"factor -2", [](ProductForm& f) { f.secondaryUnit = "box"; f.conversionFactor = "-2"; }, factor, aboveZero},
      {"factor abc", [](ProductForm& f) { f.secondaryUnit = "box"; f.conversionFactor = "abc"; }, factor, aboveZero},
      {"factor empty", [](ProductForm& f) { f.secondaryUnit = "box"; f.conversionFactor = " "; }, factor, required},
      {"factor without unit", [](ProductForm& f) { f.conversionFactor = "abc"; }, factor, std::nullopt},
      {"days -1", [](ProductForm& f) { f.perishable = true; f.expiryAlertDays = "-1"; }, days, positive},
      {"days 2.5", [](ProductForm& f) { f.perishable = true; f.expiryAlertDays = "2.5"; }, days, positive},
      {"days 0", [](ProductForm& f) { f.perishable = true; f.expiryAlertDays = "0"; }, days, std::nullopt},
      {"days off", [](ProductForm& f) { f.expiryAlertDays = "x"; }, days, std::nullopt},
      {"opening empty", [](ProductForm& f) { f.addOpeningStock = true; }, opening, required},
      {"opening 0", [](ProductForm& f) { f.addOpeningStock = true; f.openingQuantity = "0"; }, opening, aboveZero},
      {"opening abc", [](ProductForm& f) { f.addOpeningStock = true; f.openingQuantity = "abc"; }, opening, aboveZero},
      {"opening 5", [](ProductForm& f) { f.addOpeningStock = true; f.openingQuantity = "5"; }, opening, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh form for each case keeps one case's change from leaking into the next.
    ProductForm form = validNewProductForm();
    c.change(form);
    const ProductFormErrors errors = form.validate(*l10n);
    EXPECT_EQ(c.field(errors), c.message);
    // any() must agree with the single field looked at. For an accepted case this also proves that
    // no other field reports an error.
    EXPECT_EQ(errors.any(), c.message.has_value());
  }
}

TEST(ProductFormTest, PricesAreWrittenInCentsKeepingTheirFurtherDecimals) {
  // Two decimals are the minimum, not a rounding: 425 is padded to "425.00" and 315.1 to "315.10",
  // while 12.3456 and 0.005 keep all their digits. Rounding here would change a stored price when
  // a product is opened and saved untouched.
  const std::vector<std::pair<double, std::string>> cases{
      {425, "425.00"}, {315.1, "315.10"}, {1242.82, "1242.82"}, {12.3456, "12.3456"}, {0.005, "0.005"}};
  for (const auto& [price, text] : cases) {
    Product stored;
    stored.id = 1;
    stored.sellingPrice = price;
    stored.costPrice = price;
    ProductForm form(stored);
    EXPECT_EQ(form.sellingPrice, text) << price;
    EXPECT_EQ(form.costPrice, text) << price;
  }
}

TEST(ProductFormTest, EditModeShowsTheStoredProductAndWritesOnlyWhatItShows) {
  Product stored;
  stored.id = 7;
  stored.name = "Rice";
  stored.sku = "R-1";
  // A price or cost of 0 opens as an empty field, whereas 0 expiry days, once the product is
  // marked perishable, shows as "0".
  stored.sellingPrice = 0;
  stored.costPrice = 0;
  stored.lowStockAlert = 120;
  stored.expiryAlertDays = 0;
  stored.currentStock = 40;
  stored.barcode = "999";
  ProductForm form(stored);
  EXPECT_FALSE(form.isCreateMode());
  EXPECT_EQ(form.sellingPrice, "");
  EXPECT_EQ(form.costPrice, "");
  // A whole number in this field is written with one decimal, so 120 becomes "120.0".
  EXPECT_EQ(form.lowStockAlert, "120.0");
  EXPECT_EQ(form.conversionFactor, "1.0");
  form.perishable = true;
  EXPECT_EQ(form.expiryAlertDays, "0");  // the stored value, not the new-product default

  form.name = "  Basmati Rice ";
  form.sellingPrice = "0";
  // An emptied tax rate is stored as no value, not as 0.
  form.taxRate = "";
  form.secondaryUnit = "";
  // Without a secondary unit this text is never used as a number: applyTo clears the conversion
  // factor and does not trip over "abc".
  form.conversionFactor = "abc";
  // applyTo writes into an existing product, so it starts from a copy of the stored one. The stock
  // of 40 and the barcode "999" must come through unchanged.
  Product written = stored;
  form.applyTo(written, std::nullopt);
  EXPECT_EQ(written.name, "Basmati Rice");
  EXPECT_EQ(written.sellingPrice, 0);
  EXPECT_FALSE(written.taxRate.has_value());
  EXPECT_FALSE(written.conversionFactor.has_value());
  EXPECT_DOUBLE_EQ(written.currentStock, 40);
  EXPECT_EQ(written.barcode, std::optional<std::string>("999"));
}

TEST(ProductFormTest, EditsMergeIntoTheProductStoredNow) {
  Product opened;
  opened.name = "Tea";
  opened.costPrice = 10;
  opened.currentStock = 10;
  Product edited = opened;
  edited.name = "Green Tea";
  Product stored = opened;
  stored.currentStock = 7;  // sold meanwhile
  stored.costPrice = 11;    // a purchase moved the average
  stored.stockValue = 77;
  // A three-way merge: a field is copied into stored only where edited differs from opened. The
  // name differs and is copied. The cost is 10 in both, so the 11 stored meanwhile stays, and so
  // do the stock of 7 and its value of 77.
  applyEditedProductFields(opened, edited, stored);
  EXPECT_EQ(stored.name, "Green Tea");
  EXPECT_DOUBLE_EQ(stored.currentStock, 7);
  EXPECT_DOUBLE_EQ(stored.costPrice, 11);
  EXPECT_DOUBLE_EQ(stored.stockValue, 77);
}

TEST(ProductFormTest, MenusSuggestionsAndMirrors) {
  // The built-in units keep their places at the front. "kg" is already among them and is not
  // repeated, and "sack", given twice, is appended once.
  EXPECT_EQ(ProductForm::unitChoices({"sack", "kg", "sack"}),
            (std::vector<std::string>{"pcs", "kg", "g", "litre", "ml", "metre", "box", "dozen", "pack", "sack"}));

  std::vector<Product> products;
  for (const char* name : {"Milk", "milk powder", "Butter", "Buttermilk", "Milky Bar", "MILK 2", "Milk 3"}) {
    Product p;
    p.name = name;
    products.push_back(p);
  }
  // Six of the seven names contain "milk" in some spelling, "Butter" being the exception, and five
  // are returned.
  EXPECT_EQ(ProductForm::nameSuggestions(products, "milk").size(), 5u);
  EXPECT_TRUE(ProductForm::nameSuggestions(products, "  ").empty());
  Vendor acme;
  acme.name = "ACME Traders";
  EXPECT_EQ(ProductForm::vendorSuggestions({acme}, "acme"), std::vector<std::string>{"ACME Traders"});
  // Reading stops at the second point, so "13.5.2%" gives "13.5".
  EXPECT_EQ(ProductForm::decimalPrefix("13.5.2%"), "13.5");
  // The number is made of the last eight digits of the time passed in: 1718431234567 ends in
  // 31234567.
  EXPECT_EQ(ProductForm::suggestedSku(1718431234567), "SKU-31234567");

  ProductForm form;
  // The cost is mirrored into the opening unit cost only while opening stock is switched on. It is
  // still off here, so 12.5 is not copied, but 13 is once the box has been ticked.
  form.setCostPrice("12.5");
  EXPECT_EQ(form.openingUnitCost, "");  // turning the box on later copies nothing
  form.addOpeningStock = true;
  form.openingQuantity = "5";
  ASSERT_TRUE(form.openingStock().has_value());
  EXPECT_DOUBLE_EQ(form.openingStock()->unitCost, 12.5);  // an empty unit cost takes the cost price
  form.setCostPrice("13");
  EXPECT_EQ(form.openingUnitCost, "13");

  // The first choice of a secondary unit leaves the factor empty, to be typed in. Going from one
  // unit to another keeps what was typed, here 12.
  form.chooseSecondaryUnit("box");
  EXPECT_EQ(form.conversionFactor, "");
  form.conversionFactor = "12";
  form.chooseSecondaryUnit("carton");
  EXPECT_EQ(form.conversionFactor, "12");

  Product picked;
  picked.name = "Milk";
  picked.costPrice = 0;
  picked.brand = "DDC";
  // Filling from a picked product copies its details but gives the new product an SKU of its own,
  // made from the time passed in. The opening quantity already typed stays, and a cost of 0 is
  // written as "0.00", unlike in a form opened for editing.
  form.fillFrom(picked, 1718431234567);
  EXPECT_EQ(form.sku, "SKU-31234567");
  EXPECT_EQ(form.costPrice, "0.00");
  EXPECT_EQ(form.brand, "DDC");
  EXPECT_EQ(form.openingQuantity, "5");

  Product edited;
  edited.sku = "KEEP";
  ProductForm editForm(edited);
  // A form opened on an existing product keeps its SKU, since filling it in must not give that
  // product a new code.
  editForm.fillFrom(picked, 1718431234567);
  EXPECT_EQ(editForm.sku, "KEEP");
}

}  // namespace
}  // namespace quellix::testing
