#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quellix
