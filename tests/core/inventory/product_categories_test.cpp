#include "inventory_fixture.h"

namespace quellix::testing {
namespace {

class ProductCategoriesTest : public InventoryTest {
 protected:
  ProductCategory add(const std::string& name, const std::string& org = "") {
    ProductCategory c;
    c.orgId = org.empty() ? orgId() : org;
    c.name = name;
    return categories_.createCategory(c);
  }
  static std::vector<std::string> names(const std::vector<ProductCategory>& list) {
    std::vector<std::string> out;
    for (const ProductCategory& c : list) out.push_back(c.name);
    return out;
  }
};

TEST_F(ProductCategoriesTest, FirstReadSeedsTheThirteenDefaults) {
  const auto list = categories_.getCategories(orgId());
  ASSERT_EQ(list.size(), 13u);
  EXPECT_EQ(list.front().name, "Automotive");  // by name
  const auto general = categories_.getCategoryByName(orgId(), "general");
  ASSERT_TRUE(general.has_value());
  EXPECT_EQ(general->description, "General/Uncategorized items");
  EXPECT_EQ(general->iconName, "category");
  EXPECT_EQ(general->createdAt, now());
  EXPECT_EQ(categories_.getCategories(orgId()).size(), 13u);
  EXPECT_EQ(db().collection<ProductCategory>().count(), 13);

  // Deleting every one seeds them anew beside the deleted ones.
  for (const ProductCategory& c : list) categories_.deleteCategory(c.id);
  EXPECT_EQ(categories_.getCategories(orgId()).size(), 13u);
  EXPECT_EQ(db().collection<ProductCategory>().count(), 26);
  EXPECT_FALSE(categories_.getCategoryById(list.front().id)->isActive);
  categories_.deleteCategory(99999);  // nothing happens
}

TEST_F(ProductCategoriesTest, DuplicatesByLetterCaseAreRemovedAndTheirProductsMoved) {
  const ProductCategory upper = add("Tea");
  const ProductCategory lower = add("tea");
  const ProductCategory other = add("Coffee");
  add("Tea", "another-org");
  Product leaf = addProduct("Leaf");
  leaf.categoryId = lower.id;
  inventory_->updateProduct(leaf);
  Product set = leaf;
  set.syncStatus = 0;
  db().write([&] { db().collection<Product>().put(set); });
  storage_.clock().advanceMilliseconds(500);

  const auto list = categories_.getCategories(orgId());
  EXPECT_EQ(names(list), (std::vector<std::string>{"Coffee", "Tea"}));
  EXPECT_EQ(list[1].id, upper.id);  // the first in name order stays
  EXPECT_FALSE(categories_.getCategoryById(lower.id).has_value());
  const Product moved = product(leaf.id);
  EXPECT_EQ(moved.categoryId, upper.id);
  EXPECT_EQ(moved.syncStatus, 1);
  EXPECT_EQ(moved.updatedAt, now());
  EXPECT_EQ(names(categories_.getCategories("another-org")), (std::vector<std::string>{"Tea"}));
  (void)other;
}

TEST_F(ProductCategoriesTest, GetOrCreateFindsAnyLetterCaseAndNeverReactivates) {
  const ProductCategory tea = add("Tea");
  EXPECT_EQ(categories_.getOrCreateCategory(orgId(), "TEA").id, tea.id);
  EXPECT_EQ(db().collection<ProductCategory>().count(), 1);

  categories_.deleteCategory(tea.id);
  const ProductCategory again = categories_.getOrCreateCategory(orgId(), "tea");
  EXPECT_EQ(again.id, tea.id);
  EXPECT_FALSE(again.isActive);

  const ProductCategory fresh = categories_.getOrCreateCategory(orgId(), "Spices");
  EXPECT_TRUE(fresh.isActive);
  EXPECT_FALSE(fresh.description.has_value());
  EXPECT_EQ(names(categories_.getCategories(orgId())), (std::vector<std::string>{"Spices"}));
}

TEST_F(ProductCategoriesTest, WatchingEmitsAtOnceAndAfterChanges) {
  std::vector<size_t> sizes;
  Subscription watch =
      categories_.watchCategories(orgId(), [&](std::vector<ProductCategory> list) { sizes.push_back(list.size()); });
  ASSERT_EQ(sizes, (std::vector<size_t>{13}));
  storage_.scheduler().runPending();  // the seeding's own changes echo once
  const size_t echoes = sizes.size();
  add("Zebra");
  storage_.scheduler().runPending();
  EXPECT_EQ(sizes.size(), echoes + 1);
  EXPECT_EQ(sizes.back(), 14u);
  watch.cancel();
  add("Yak");
  storage_.scheduler().runPending();
  EXPECT_EQ(sizes.size(), echoes + 1);
}

}  // namespace
}  // namespace quellix::testing
