/*
 * Runs ProductFormSaver::save on top of the inventory fixture's database and checks both the
 * outcome it returns and the rows it leaves behind. A test fills a ProductForm with text as a
 * person would type it, saves it under the fixture's organisation, then reads products, vendors or
 * stock entries back from the database. The form is more than input: after a partly failed save it
 * holds the id of the product already created, so a retry has to pass the same form object. The
 * last test checks the wording of failures without saving anything.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/db/errors.h"
#include "core/inventory/inventory_fixture.h"
#include "core/inventory/vendor_service.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/screens/inventory/product_form_save.h"

namespace quellix::testing {
namespace {

class ProductFormSaveTest : public InventoryTest {
 protected:
  // saver_ is built from the objects that vendors_ and l10n_ point to, so both must be declared
  // before it: members are initialised in declaration order, whatever order this list has.
  ProductFormSaveTest()
      : vendors_(std::make_shared<VendorService>(storage_.servicePtr(), accounting_, auth_, storage_.clock())),
        l10n_(lookupAppLocalizations("en")),
        saver_(*inventory_, *vendors_, *l10n_) {}

  // Holds enough to be saved as a new product. The opening unit cost is left empty, which the
  // opening stock test relies on.
  static ProductForm newTeaForm() {
    ProductForm form;
    form.name = "Tea";
    form.sku = "T-1";
    form.sellingPrice = "20";
    form.costPrice = "12.5";
    return form;
  }
  int64_t productCount() { return db().collection<Product>().count(); }

  std::shared_ptr<VendorService> vendors_;
  std::unique_ptr<AppLocalizations> l10n_;
  ProductFormSaver saver_;
};

TEST_F(ProductFormSaveTest, NewProductWithOpeningStockAndAnExistingVendor) {
  addVendor("ACME");
  ProductForm form = newTeaForm();
  // The spaces and the lower case must not produce a second vendor: the typed text resolves to the
  // existing "ACME", whose spelling is what the product stores.
  form.vendor = " acme ";
  form.addOpeningStock = true;
  form.openingQuantity = "5";
  const ProductFormSaveOutcome outcome = saver_.save(form, orgId());
  ASSERT_EQ(outcome.kind, ProductFormSaveOutcome::Kind::created) << outcome.message;
  EXPECT_EQ(outcome.message, "Product created successfully");
  const Product stored = product(outcome.product->id);
  EXPECT_EQ(stored.vendor, std::optional<std::string>("ACME"));
  EXPECT_EQ(db().collection<Vendor>().count(), 1);
  EXPECT_DOUBLE_EQ(stored.currentStock, 5);
  const StockEntry opening = movement(stored, StockEntryType::openingStock);
  // No unit cost was typed for the opening stock, so the entry takes the form's cost price, 12.5.
  EXPECT_DOUBLE_EQ(opening.unitCost, 12.5);
  EXPECT_EQ(opening.notes, std::optional<std::string>("Initial opening stock"));
  EXPECT_EQ(opening.transactionUnit, std::optional<std::string>("pcs"));
}

TEST_F(ProductFormSaveTest, EditKeepsStockSoldWhileTheFormWasOpen) {
  const Product opened = addProduct("Tea", 10, 10, 100);
  ProductForm form(opened);
  form.name = "Green Tea";
  form.sellingPrice = "25";
  // A sale lowers the stored stock after the form opened.
  Product sold = product(opened.id);
  sold.currentStock = 7;
  sold.stockValue = 70;
  inventory_->updateProduct(sold);

  const ProductFormSaveOutcome outcome = saver_.save(form, orgId());
  ASSERT_EQ(outcome.kind, ProductFormSaveOutcome::Kind::updated) << outcome.message;
  EXPECT_EQ(outcome.message, "Product updated successfully");
  const Product stored = product(opened.id);
  EXPECT_EQ(stored.name, "Green Tea");
  EXPECT_DOUBLE_EQ(stored.sellingPrice, 25);
  // Writing back the product as the form opened it would undo the sale. The name and price come
  // from the form, while 7 in stock worth 70 come from the database.
  EXPECT_DOUBLE_EQ(stored.currentStock, 7);
  EXPECT_DOUBLE_EQ(stored.stockValue, 70);
}

TEST_F(ProductFormSaveTest, AFailedOpeningStockLeavesTheProductToBeUpdatedNotCreatedAgain) {
  // The trigger rejects inserts into StockEntry alone, so the product is stored first and the step
  // after it fails.
  db().exec("CREATE TRIGGER refuseStock BEFORE INSERT ON \"StockEntry\" BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  ProductForm form = newTeaForm();
  form.addOpeningStock = true;
  form.openingQuantity = "5";
  ProductFormSaveOutcome outcome = saver_.save(form, orgId());
  ASSERT_EQ(outcome.kind, ProductFormSaveOutcome::Kind::savedWithoutOpeningStock);
  // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(outcome.message.rfind("Product saved without its opening stock: Exception: ", 0), 0u) << outcome.message;
  EXPECT_FALSE(outcome.closesPage());
  EXPECT_EQ(productCount(), 1);
  EXPECT_EQ(form.createdProductId(), outcome.product->id);

  db().exec("DROP TRIGGER refuseStock");
  form.name = "Black Tea";
  outcome = saver_.save(form, orgId());
  // The retry reports created although the product row already exists, because it completes the
  // same creation. The count of 1 and the new name show that the row was updated.
  ASSERT_EQ(outcome.kind, ProductFormSaveOutcome::Kind::created) << outcome.message;
  EXPECT_EQ(productCount(), 1);
  const Product stored = product(*form.createdProductId());
  EXPECT_EQ(stored.name, "Black Tea");
  EXPECT_DOUBLE_EQ(stored.currentStock, 5);
}

// A code another product has is refused in our words, before anything (the new vendor included)
// is stored; the product's own code is no clash.
TEST_F(ProductFormSaveTest, ADuplicateSkuIsRefusedInOurWordsBeforeAnythingIsStored) {
  const Product coffee = addProduct("Coffee", 10, 0, 0, "T-1");
  ProductForm form = newTeaForm();
  // The SKU is trimmed before the comparison: " T-1 " clashes with "T-1", and the message quotes
  // the trimmed form.
  form.sku = " T-1 ";
  form.vendor = "New Supplier";
  const ProductFormSaveOutcome outcome = saver_.save(form, orgId());
  EXPECT_EQ(outcome.kind, ProductFormSaveOutcome::Kind::failed);
  EXPECT_TRUE(outcome.skuTaken);
  EXPECT_EQ(outcome.message,
            "Error saving changes: Exception: Another product already uses the SKU T-1. Choose a different SKU.");
  EXPECT_EQ(productCount(), 1);
  EXPECT_EQ(db().collection<Vendor>().count(), 0);

  ProductForm edit(coffee);
  edit.sellingPrice = "30";
  EXPECT_EQ(saver_.save(edit, orgId()).kind, ProductFormSaveOutcome::Kind::updated);
}

TEST_F(ProductFormSaveTest, TheDatabasesWordsAreNeverShown) {
  const db::UniqueConstraintError clash("Another record already has the same unique key (UNIQUE constraint failed).");
  const db::StorageError full("The database is full: database or disk is full");
  // Both errors are passed as std::exception, so the function has to recognise them by their
  // dynamic type.
  for (const std::exception* failure : std::initializer_list<const std::exception*>{&clash, &full}) {
    EXPECT_EQ(productScreenFailureText(*failure, *l10n_),
              "Exception: The changes could not be stored. Please try again.");
    // The localisation argument may be left out, and the database's wording stays hidden then too.
    EXPECT_EQ(productScreenFailureText(*failure).find("UNIQUE"), std::string::npos);
    EXPECT_EQ(productScreenFailureText(*failure).find("disk"), std::string::npos);
  }
  // An Error raised by the application keeps its own message, with "Exception: " in front.
  EXPECT_EQ(productScreenFailureText(Error("Product not found")), "Exception: Product not found");
}

}  // namespace
}  // namespace quellix::testing
