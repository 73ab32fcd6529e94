#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/inventory/product_picker.h"
#include "core/screens/inventory/stock_adjustment_form.h"
#include "core/screens/inventory/stock_entry_form.h"
#include "core/storage/repositories.h"
#include "core/util/scheduler.h"
#include "stock_forms_fixture.h"

namespace quellix {
namespace {

// The product pickers of the stock forms and the product form's name suggestions take their
// matches from the catalogue's folded search texts and read only the products they offer.
class ProductPickersTest : public testing::StockFormsTest {
 protected:
  Product addNamed(const std::string& name, const std::string& sku, bool active = true) {
    Product p;
    p.orgId = orgId();
    p.name = name;
    p.sku = sku;
    p.isActive = active;
    return inventory().createProduct(p);
  }
  static std::vector<std::string> names(const std::vector<Product>& products) {
    std::vector<std::string> out;
    for (const Product& p : products) out.push_back(p.name);
    return out;
  }
  std::vector<std::string> pick(const std::string& typed, bool inStockOnly = false, std::size_t limit = 50) {
    return names(findPickableProducts(catalogue_, orgId(), typed, inStockOnly, limit));
  }

  LocalProductRepository catalogue_{db()};
};

TEST_F(ProductPickersTest, MatchesNameOrSkuIgnoringCaseInNameOrderUpToTheLimit) {
  addNamed("basmati rice", "R-1");
  addNamed("Ilam Tea", "TEA-9");
  addNamed("Jeera Rice", "R-2");
  addNamed("चिया पत्ती", "NP-1");
  addNamed("Old Rice", "R-3", false);  // inactive: never offered
  stock(addNamed("Rice Bran Oil", "OIL-1"), 4, 100);

  struct Case {
    std::string typed;
    bool inStockOnly;
    std::size_t limit;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"", false, 50, {"basmati rice", "Ilam Tea", "Jeera Rice", "Rice Bran Oil", "चिया पत्ती"}},
      {"RICE", false, 50, {"basmati rice", "Jeera Rice", "Rice Bran Oil"}},
      {"tea-9", false, 50, {"Ilam Tea"}},        // by SKU
      {"पत्ती", false, 50, {"चिया पत्ती"}},        // Devanagari
      {"rice", false, 2, {"basmati rice", "Jeera Rice"}},
      {"rice", true, 50, {"Rice Bran Oil"}},     // a decrease offers only what is in stock
      {"nothing like it", false, 50, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(pick(c.typed, c.inStockOnly, c.limit), c.expected) << c.typed;

  // Another organisation's products stay out.
  EXPECT_TRUE(findPickableProducts(catalogue_, "another-org", "", false, 50).empty());
}

// The texts read ahead on a worker as a form opens serve the first key and follow what is
// written after them. The worker reads through a connection of its own, which sees only what is
// committed: a product being written as the form opens is found once it is.
TEST_F(ProductPickersTest, TextsReadAheadServeTheFirstKeyAndFollowLaterChanges) {
  addNamed("Ilam Tea", "TEA-1");
  auto catalogue = std::make_shared<LocalProductRepository>(db());
  ManualScheduler worker;
  db().write([&] {
    addNamed("Green Tea", "TEA-2");
    prepareProductPicking(catalogue, &worker, orgId());
    prepareProductPicking(catalogue, nullptr, orgId());  // nowhere to run: nothing happens
    worker.runPending();
  });
  addNamed("Tea Cups", "CUP-1");
  EXPECT_EQ(names(findPickableProducts(*catalogue, orgId(), "tea", false, 50)),
            (std::vector<std::string>{"Green Tea", "Ilam Tea", "Tea Cups"}));
}

TEST_F(ProductPickersTest, FollowsRenamesNewAndRetiredProducts) {
  Product tea = addNamed("Ilam Tea", "TEA-1");
  Product green = addNamed("Green Tea", "TEA-2");
  EXPECT_EQ(pick("tea"), (std::vector<std::string>{"Green Tea", "Ilam Tea"}));  // the texts are now kept

  tea.name = "Assam Tea";
  db().write([&] { db().collection<Product>().put(tea); });
  green.isActive = false;
  db().write([&] { db().collection<Product>().put(green); });
  addNamed("Tea Cups", "CUP-1");
  EXPECT_EQ(pick("tea"), (std::vector<std::string>{"Assam Tea", "Tea Cups"}));
  EXPECT_EQ(pick("ilam"), std::vector<std::string>{});
}

TEST_F(ProductPickersTest, StockOnlyPassesOverManyMatchesWithoutStock) {
  // More matches without stock than one sifting of the stock reads, then the one with stock.
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
    addNamed("Bowl " + n, "B-" + n);
  }
  stock(addNamed("Bowl zz held", "B-H"), 2, 10);
  EXPECT_EQ(pick("bowl", true), std::vector<std::string>{"Bowl zz held"});
  EXPECT_EQ(pick("bowl", false, 3), (std::vector<std::string>{"Bowl 000", "Bowl 001", "Bowl 002"}));
}

TEST_F(ProductPickersTest, NameSuggestionsNeedTextAndStopAtTheLimit) {
  for (int i = 0; i < 7; ++i) addNamed("Milk " + std::to_string(i), "M-" + std::to_string(i));
  addNamed("Oat drink", "MILK-ALT");  // a SKU match is no name suggestion
  EXPECT_TRUE(findProductNameSuggestions(catalogue_, orgId(), "  ", 5).empty());
  EXPECT_EQ(names(findProductNameSuggestions(catalogue_, orgId(), "milk", 5)),
            (std::vector<std::string>{"Milk 0", "Milk 1", "Milk 2", "Milk 3", "Milk 4"}));
}

TEST_F(ProductPickersTest, AStockFormsOptionsGrowAsThePersonTypesAndKeepTheirPlaces) {
  for (int i = 0; i < 60; ++i) addNamed("Item " + std::string(i < 10 ? "0" : "") + std::to_string(i), "I" + std::to_string(i));
  const Product late = addNamed("Zinc tablets", "Z-1");
  StockEntryForm form(container_, l10n(), StockEntryMode::restock);
  form.load();
  // Opening reads the first page only, not the catalogue.
  EXPECT_EQ(form.productOptions().size(), StockFormModel::kMaxProductOptions);
  const Product first = form.productOptions()[0];

  const std::vector<std::size_t> found = form.findProductOptions("zinc");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(form.productOptions()[found[0]].id, late.id);
  form.selectProduct(found[0]);
  EXPECT_EQ(form.selectedProduct()->id, late.id);
  EXPECT_EQ(form.selectedProductOption(), found[0]);

  // Searching again finds the same places; what was offered before stays where it was.
  EXPECT_EQ(form.findProductOptions("ZINC"), found);
  EXPECT_EQ(form.findProductOptions("item 00"), std::vector<std::size_t>{0});
  EXPECT_EQ(form.productOptions()[0].id, first.id);
  EXPECT_EQ(form.productSubtitle(found[0]), "Stock: 0.0 pcs - SKU: Z-1");
}

TEST_F(ProductPickersTest, AnAdjustmentSearchesTheStockOfItsDirection) {
  const Product empty = addNamed("Glass empty", "G-0");
  const Product held = stock(addNamed("Glass held", "G-1"), 3, 10);
  StockAdjustmentForm form(container_, l10n());
  form.load();
  const std::vector<std::size_t> decrease = form.findProductOptions("glass");
  ASSERT_EQ(decrease.size(), 1u);
  EXPECT_EQ(form.productOptions()[decrease[0]].id, held.id);

  form.setIncrease(true);
  const std::vector<std::size_t> increase = form.findProductOptions("glass");
  ASSERT_EQ(increase.size(), 2u);
  EXPECT_EQ(form.productOptions()[increase[0]].id, empty.id);
  EXPECT_EQ(form.productOptions()[increase[1]].id, held.id);
}

}  // namespace
}  // namespace quellix
