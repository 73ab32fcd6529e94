#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/product_search_index.h"

namespace quellix {
namespace {

Product searchable(int64_t id, std::string name, std::string sku) {
  Product p;
  p.id = id;
  p.name = std::move(name);
  p.sku = std::move(sku);
  return p;
}

std::vector<int64_t> idsOf(const ProductSelection& selection) {
  std::vector<int64_t> ids;
  for (const Product& p : selection) ids.push_back(p.id);
  return ids;
}

TEST(ProductSearchIndexTest, MatchesNameOrSkuIgnoringCaseWithinOneField) {
  const auto index = ProductSearchIndex::build({searchable(1, "Abc Tea", "T-1"), searchable(2, "ÉCOLE Notebook", "NB-9"),
                                                searchable(3, "Straße Map", "MAP-ABC"), searchable(4, "Rice", "X-100"),
                                                searchable(5, "", "")});
  struct Case {
    const char* query;
    std::vector<int64_t> ids;
  };
  const std::vector<Case> cases = {
      {"", {1, 2, 3, 4, 5}},
      {"ABC", {1, 3}},        // a name, and a SKU
      {"école", {2}},         // letters beyond ASCII fold too
      {"STRASSE", {3}},       // full folding: ß is ss
      {"teat", {}},           // never from the name into the SKU
      {"x-100", {4}},
      {"1rice", {}},          // nor from one product into the next
      {"zzz", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(idsOf(index->select(c.query)), c.ids) << c.query;
  }
}

TEST(ProductSearchIndexTest, ASelectionSharesTheSnapshot) {
  ProductSelection selection;
  EXPECT_TRUE(selection.empty());
  EXPECT_EQ(selection.begin(), selection.end());
  {
    const auto index = ProductSearchIndex::build({searchable(1, "Tea", "T"), searchable(2, "Green Tea", "G")});
    selection = index->select("green");
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(&selection[0], &index->products()[1]);  // the product itself, not a copy
  }
  // The index lives on with the selection.
  EXPECT_EQ(selection.at(0).name, "Green Tea");
  EXPECT_THROW(selection.at(1), std::out_of_range);
}

TEST(ProductSearchIndexTest, ReplacingProductsKeepsTheirPlacesAndTellsWhich) {
  const auto base = ProductSearchIndex::build({searchable(1, "Abc Tea", "T-1"), searchable(2, "Green Tea", "G-1"),
                                               searchable(3, "Rice", "R-1")});
  Product sold = base->products()[1];
  sold.currentStock = 7;
  const auto next = base->withReplaced({sold});
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->replacedFrom(*base));
  EXPECT_FALSE(base->replacedFrom(*next));
  EXPECT_EQ(next->replacedPositions(), (std::vector<uint32_t>{1}));
  EXPECT_EQ(next->products()[1].currentStock, 7);
  EXPECT_EQ(base->products()[1].currentStock, 0);  // the earlier snapshot stays as it was
  EXPECT_EQ(idsOf(next->select("tea")), (std::vector<int64_t>{1, 2}));

  // Where a product's place or matches would move, or it is not in the list: the whole list is read.
  Product renamed = base->products()[1];
  renamed.name = "Black Tea";
  Product newSku = base->products()[1];
  newSku.sku = "G-2";
  for (const Product& written : {renamed, newSku, searchable(9, "Salt", "S-1")}) {
    EXPECT_EQ(base->withReplaced({written}), nullptr) << written.name << " " << written.sku;
  }

  // Rows of a selection by the positions of its index.
  const ProductSelection teas = next->select("tea");
  EXPECT_EQ(teas.rowOf(1), std::optional<size_t>(1));
  EXPECT_EQ(teas.rowOf(2), std::nullopt);
  EXPECT_EQ(next->select("rice").rowOf(2), std::optional<size_t>(0));
  EXPECT_EQ(next->select("").rowOf(2), std::optional<size_t>(2));
  EXPECT_EQ(next->select("").rowOf(3), std::nullopt);
}

// A catalogue of several runs of products: a sale puts each product back in its own place, at
// the edges of runs too, shares the runs it did not touch, and a replaced index can be replaced
// again (the next sale builds on the last snapshot).
TEST(ProductSearchIndexTest, ReplacingAcrossRunsChangesOnlyTheWrittenPlaces) {
  std::vector<Product> products;
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Item %04d", i);
    products.push_back(searchable(5000 - i, name, "S" + std::to_string(i)));  // ids not in list order
  }
  const auto base = ProductSearchIndex::build(products);
  std::vector<Product> sold;
  for (size_t at : {999u, 0u, 256u, 255u}) {
    sold.push_back(base->products()[at]);
    sold.back().currentStock = static_cast<double>(at) + 1;
  }
  Product again = sold[1];  // a second write of one product: the last stands
  again.currentStock = 42;
  sold.push_back(again);
  const auto next = base->withReplaced(sold);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->replacedPositions(), (std::vector<uint32_t>{0, 255, 256, 999}));
  for (size_t i = 0; i < next->size(); ++i) {
    const double expected = i == 0 ? 42 : (i == 255 || i == 256 || i == 999) ? static_cast<double>(i) + 1 : 0;
    ASSERT_EQ(next->products()[i].currentStock, expected) << i;
    ASSERT_EQ(next->products()[i].id, base->products()[i].id) << i;
    ASSERT_EQ(base->products()[i].currentStock, 0) << i;
  }
  EXPECT_EQ(&next->products()[600], &base->products()[600]) << "a run without a sold product is shared";
  EXPECT_EQ(next->positionOf(5000 - 256), std::optional<size_t>(256));
  EXPECT_EQ(idsOf(next->select("item 0256")), (std::vector<int64_t>{5000 - 256}));

  Product later = next->products()[600];
  later.currentStock = 3;
  const auto third = next->withReplaced({later});
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->products()[600].currentStock, 3);
  EXPECT_EQ(third->products()[999].currentStock, 1000);
  EXPECT_EQ(third->products()[0].currentStock, 42);
}

}  // namespace
}  // namespace quellix
