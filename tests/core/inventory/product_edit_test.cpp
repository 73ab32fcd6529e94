#include "inventory_fixture.h"

namespace quellix::testing {
namespace {

class ProductEditTest : public InventoryTest {};

TEST_F(ProductEditTest, FieldsAreWrittenOverTheProductAsStoredNow) {
  const Product opened = addProduct("Tea", 10, 10, 100);
  // A sale posted after the caller read the product.
  Product sold = product(opened.id);
  sold.currentStock = 6;
  sold.stockValue = 60;
  inventory_->updateProduct(sold);
  storage_.clock().advanceMilliseconds(1000);

  const Product stored = inventory_->updateProductFields(opened.id, [](Product& p) {
    p.name = "Green Tea";
    p.syncStatus = 0;
  });
  EXPECT_EQ(stored.name, "Green Tea");
  EXPECT_DOUBLE_EQ(stored.currentStock, 6);
  EXPECT_EQ(stored.syncStatus, 1);
  EXPECT_EQ(stored.updatedAt, now());
  EXPECT_EQ(product(opened.id).name, "Green Tea");
  EXPECT_DOUBLE_EQ(product(opened.id).stockValue, 60);
}

TEST_F(ProductEditTest, AMissingProductOrAClashingSkuChangesNothing) {
  EXPECT_THROW(inventory_->updateProductFields(777, [](Product&) {}), Error);
  const Product tea = addProduct("Tea", 10, 0, 0, "T-1");
  addProduct("Rice", 10, 0, 0, "R-1");
  EXPECT_ANY_THROW(inventory_->updateProductFields(tea.id, [](Product& p) {
    p.name = "Changed";
    p.sku = "R-1";
  }));
  EXPECT_EQ(product(tea.id).name, "Tea");
}

}  // namespace
}  // namespace quellix::testing
