#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "widget_fixture.h"

namespace quellix::db::testing {
namespace {

using Query = GenericQuery<Widget>;

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.db().write([&] {
      add("ÉCOLE", 1.0, 5, DateTime::local(2024, 1, 1));
      add("école primaire", 0.000005, 6, DateTime::local(2024, 1, 2));
      add("100% cotton", 2.0, 7, DateTime::local(2024, 1, 3));
      add("100x cotton", 3.0, 8, DateTime::local(2024, 1, 4), "org-2");
      add("under_score", 0.0, 9, DateTime::local(2024, 1, 5));
    });
  }

  void add(std::string name, double price, int64_t quantity, DateTime created, std::string org = "org-1") {
    Widget w = WidgetStore::make(std::move(name), std::move(org));
    w.price = price;
    w.quantity = quantity;
    w.createdAt = created;
    w.parts = {{quantity, price, std::nullopt}};
    widgets.put(w);
  }

  std::set<std::string> names(const Query& q) {
    std::set<std::string> out;
    for (const Widget& w : q.findAll()) out.insert(w.name);
    return out;
  }

  WidgetStore store;
  Collection<Widget> widgets = store.widgets();
};

TEST_F(QueryTest, ConditionsAndTheirCaseRules) {
  using Names = std::set<std::string>;
  const struct {
    const char* label;
    std::function<void(Query&)> build;
    Names expected;
  } cases[] = {
      {"equal ignoring case", [](Query& q) { q.equalTo("name", std::string("école"), false); }, {"ÉCOLE"}},
      {"equal with case", [](Query& q) { q.equalTo("name", std::string("école")); }, Names{}},
      {"contains ignoring case", [](Query& q) { q.contains("name", "ÉCOLE", false); }, {"ÉCOLE", "école primaire"}},
      {"percent is literal", [](Query& q) { q.contains("name", "%"); }, {"100% cotton"}},
      {"underscore is literal", [](Query& q) { q.contains("name", "_"); }, {"under_score"}},
      {"double equal within tolerance", [](Query& q) { q.equalTo("price", 2.000001); }, {"100% cotton"}},
      {"greater than zero is strict with tolerance", [](Query& q) { q.greaterThan("price", 0.0); },
       {"ÉCOLE", "100% cotton", "100x cotton"}},
      {"less than", [](Query& q) { q.lessThan("quantity", int64_t{6}); }, {"ÉCOLE"}},
      {"between includes both ends", [](Query& q) { q.between("quantity", int64_t{6}, int64_t{8}); },
       {"école primaire", "100% cotton", "100x cotton"}},
      {"dates compare as instants",
       [](Query& q) { q.equalTo("createdAt", DateTime::local(2024, 1, 3).toUtc()); }, {"100% cotton"}},
      {"and binds tighter than or",
       [](Query& q) {
         q.equalTo("quantity", int64_t{5}).or_().equalTo("orgId", std::string("org-2")).equalTo("quantity", int64_t{8});
       },
       {"ÉCOLE", "100x cotton"}},
      {"group", [](Query& q) {
         q.group([](Query& g) { g.equalTo("quantity", int64_t{5}).or_().equalTo("quantity", int64_t{9}); })
             .equalTo("orgId", std::string("org-1"));
       },
       {"ÉCOLE", "under_score"}},
      {"any of", [](Query& q) {
         q.anyOf<int64_t>({5, 9}, [](Query& g, const int64_t& v) { g.equalTo("quantity", v); });
       },
       {"ÉCOLE", "under_score"}},
      {"any of one value equals the plain condition",
       [](Query& q) { q.anyOf<int64_t>({7}, [](Query& g, const int64_t& v) { g.equalTo("quantity", v); }); },
       {"100% cotton"}},
      {"any of nothing matches nothing",
       [](Query& q) { q.anyOf<int64_t>({}, [](Query& g, const int64_t& v) { g.equalTo("quantity", v); }); }, Names{}},
      {"element of an embedded list",
       [](Query& q) {
         q.element<GenericQuery<Part>>("parts", [](GenericQuery<Part>& p) { p.equalTo("ledgerId", int64_t{7}); });
       },
       {"100% cotton"}},
      {"is not null", [](Query& q) { q.isNotNull("expiry"); }, Names{}},
  };
  for (const auto& c : cases) {
    Query q = widgets.filter();
    c.build(q);
    EXPECT_EQ(names(q), c.expected) << c.label;
    EXPECT_EQ(q.count(), static_cast<int64_t>(c.expected.size())) << c.label;
  }
}

TEST_F(QueryTest, SortsEndWithIdSoPagesNeitherRepeatNorSkip) {
  store.db().write([&] {
    for (int i = 0; i < 45; ++i) add("same", 1.0, 100, DateTime::local(2024, 2, 1));
  });
  std::set<int64_t> seen;
  std::vector<int64_t> order;
  for (int page = 0; page < 3; ++page) {
    const auto rows =
        widgets.filter().equalTo("name", std::string("same")).sortByDesc("createdAt").offset(page * 20).limit(20).findAll();
    EXPECT_EQ(rows.size(), page < 2 ? 20u : 5u);
    for (const Widget& w : rows) {
      EXPECT_TRUE(seen.insert(w.id).second);
      order.push_back(w.id);
    }
  }
  EXPECT_TRUE(std::is_sorted(order.rbegin(), order.rend()));  // ties follow the sort's direction
  const auto unsorted = widgets.filter().findIds();
  EXPECT_TRUE(std::is_sorted(unsorted.begin(), unsorted.end()));
  const auto byName = widgets.filter().equalTo("orgId", std::string("org-1")).sortBy("name").limit(2).findAll();
  EXPECT_EQ(byName[0].name, "100% cotton");
  EXPECT_EQ(widgets.filter().sortByDesc("price").findFirst()->name, "100x cotton");
}

TEST_F(QueryTest, DeleteAllRemovesOnlyMatches) {
  store.db().write([&] { EXPECT_EQ(widgets.filter().equalTo("orgId", std::string("org-2")).deleteAll(), 1); });
  EXPECT_EQ(widgets.count(), 4);
}

}  // namespace
}  // namespace quellix::db::testing
