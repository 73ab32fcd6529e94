#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quellix
