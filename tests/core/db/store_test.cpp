#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

#include "core/db/errors.h"
#include "widget_fixture.h"

namespace quellix::db::testing {
namespace {

class StoreTest : public ::testing::Test {
 protected:
  WidgetStore store;
  Collection<Widget> widgets = store.widgets();

  int64_t put(Widget w) {
    return store.db().write([&] { return widgets.put(w); });
  }
};

TEST_F(StoreTest, PutAssignsIdsAndReplacesByRealId) {
  Widget w = WidgetStore::make("bolt");
  w.parts = {{5, 1.5, "a"}, {std::nullopt, 2.0, std::nullopt}};
  store.db().write([&] { widgets.put(w); });
  ASSERT_NE(w.id, kAutoIncrement);
  const int64_t first = w.id;
  w.name = "bolt M6";
  w.parts.pop_back();
  store.db().write([&] { widgets.put(w); });
  EXPECT_EQ(w.id, first);
  EXPECT_EQ(widgets.count(), 1);
  const auto back = widgets.get(first);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "bolt M6");
  ASSERT_EQ(back->parts.size(), 1u);
  EXPECT_EQ(back->parts[0].ledgerId, 5);
  EXPECT_EQ(back->parts[0].note, "a");

  Widget explicitId = WidgetStore::make("nut");
  explicitId.id = 42;
  put(explicitId);
  EXPECT_TRUE(widgets.get(42));
  const auto many = widgets.getMany({42, 7, first});
  ASSERT_EQ(many.size(), 3u);
  EXPECT_EQ(many[0]->name, "nut");
  EXPECT_FALSE(many[1]);
  EXPECT_EQ(many[2]->name, "bolt M6");
}

TEST_F(StoreTest, IdsAreNeverReusedAfterClear) {
  const int64_t a = put(WidgetStore::make("a"));
  const int64_t b = put(WidgetStore::make("b"));
  store.db().write([&] { widgets.clear(); });
  EXPECT_EQ(widgets.count(), 0);
  const int64_t c = put(WidgetStore::make("c"));
  EXPECT_GT(c, std::max(a, b));
  store.reopen();
  widgets = store.widgets();
  EXPECT_GT(put(WidgetStore::make("d")), c);
}

TEST_F(StoreTest, RoundTripKeepsEveryKindOfField) {
  Widget w = WidgetStore::make("full");
  w.code = "C-1";
  w.syncId = "s-1";
  w.quantity = -7;
  w.ref = 99;
  w.price = 0.1 + 0.2;
  w.rate = 13;
  w.isActive = false;
  w.createdAt = DateTime::local(2024, 3, 5, 10, 20, 30, 0, 456);
  w.expiry = DateTime::utc(2025, 1, 1);
  w.type = AccountType::income;
  w.method = PaymentMethod::upi;
  w.voucherType = VoucherType::contra;
  w.tags = {"x", "ü"};
  const int64_t id = put(w);
  const Widget back = *widgets.get(id);
  EXPECT_EQ(back.code, "C-1");
  EXPECT_EQ(back.quantity, -7);
  EXPECT_EQ(back.ref, 99);
  EXPECT_EQ(back.price, 0.1 + 0.2);
  EXPECT_EQ(back.rate, 13.0);
  EXPECT_FALSE(back.isActive);
  EXPECT_EQ(back.createdAt.toIso8601(), "2024-03-05T10:20:30.000456");
  EXPECT_FALSE(back.createdAt.isUtc());
  EXPECT_TRUE(back.expiry->isAtSameMomentAs(DateTime::utc(2025, 1, 1)));
  EXPECT_FALSE(back.expiry->isUtc());  // every stored date reads back local
  EXPECT_EQ(back.type, AccountType::income);
  EXPECT_EQ(back.method, PaymentMethod::upi);
  EXPECT_EQ(back.voucherType, VoucherType::contra);
  EXPECT_EQ(back.tags, (std::vector<std::string>{"x", "ü"}));
}

TEST_F(StoreTest, MissingAndUnknownStoredValuesFollowTheReadBackRules) {
  // A row written by an older version of the program, or damaged: NULLs and names we no longer know.
  store.db().exec(
      "INSERT INTO Widget (id, orgId, type, method, voucherType, ref, rate, tags) "
      "VALUES (5, 'org-1', 'Income', 'wire', 3, -9223372036854775808, NULL, 'not json')");
  store.db().exec("INSERT INTO Widget_parts (_parent, _pos) VALUES (5, 0)");
  const Widget w = *widgets.get(5);
  EXPECT_EQ(w.name, "");
  EXPECT_EQ(w.code, std::nullopt);
  EXPECT_EQ(w.quantity, kAutoIncrement);
  EXPECT_TRUE(std::isnan(w.price));
  EXPECT_EQ(w.ref, std::nullopt);
  EXPECT_EQ(w.rate, std::nullopt);
  EXPECT_FALSE(w.isActive);  // not the creation default
  EXPECT_TRUE(w.createdAt.isAtSameMomentAs(DateTime::fromMicrosecondsSinceEpoch(0, true)));
  EXPECT_FALSE(w.createdAt.isUtc());
  EXPECT_EQ(w.expiry, std::nullopt);
  EXPECT_EQ(w.type, AccountType::asset);
  EXPECT_EQ(w.method, std::nullopt);
  EXPECT_EQ(w.voucherType, VoucherType::receipt);
  EXPECT_TRUE(w.tags.empty());
  ASSERT_EQ(w.parts.size(), 1u);
  EXPECT_EQ(w.parts[0].ledgerId, std::nullopt);
  EXPECT_TRUE(std::isnan(w.parts[0].amount));

  Widget nan = WidgetStore::make("nan");
  nan.rate = std::nan("");
  EXPECT_EQ(widgets.get(put(nan))->rate, std::nullopt);
}

TEST_F(StoreTest, UniqueClashAbandonsTheWholeTransaction) {
  Widget first = WidgetStore::make("first");
  first.code = "AB-1";
  put(first);

  Widget unrelated = WidgetStore::make("unrelated");
  Widget clash = WidgetStore::make("clash");
  clash.code = "AB-1";
  EXPECT_THROW(store.db().write([&] {
    widgets.put(unrelated);
    widgets.put(clash);
  }),
               UniqueConstraintError);
  EXPECT_EQ(widgets.count(), 1);

  // Swallowing the error inside the transaction does not let its earlier writes through.
  Widget again = WidgetStore::make("again");
  EXPECT_THROW(store.db().write([&] {
    widgets.put(again);
    try {
      Widget c2 = clash;
      c2.id = kAutoIncrement;
      widgets.put(c2);
    } catch (const UniqueConstraintError&) {
    }
  }),
               Error);
  EXPECT_EQ(widgets.count(), 1);

  // The same code in another organisation is fine, and records without a sync id do not clash.
  Widget other = WidgetStore::make("other", "org-2");
  other.code = "AB-1";
  put(other);
  put(WidgetStore::make("no sync 1"));
  put(WidgetStore::make("no sync 2"));
  EXPECT_EQ(widgets.count(), 4);
  EXPECT_EQ(widgets.getByIndex("code_orgId", {std::string("AB-1"), std::string("org-2")})->name, "other");
  EXPECT_FALSE(widgets.getByIndex("code_orgId", {std::string("ab-1"), std::string("org-2")}));
}

TEST_F(StoreTest, WritesNeedATransactionAndInnerFailuresAbandonTheOuterOne) {
  Widget w = WidgetStore::make("loose");
  EXPECT_THROW(widgets.put(w), std::logic_error);

  EXPECT_THROW(store.db().write([&] {
    Widget a = WidgetStore::make("a");
    widgets.put(a);
    try {
      store.db().write([&] {
        Widget b = WidgetStore::make("b");
        widgets.put(b);
        throw Error("inner step failed");
      });
    } catch (const Error&) {
    }
  }),
               Error);
  EXPECT_EQ(widgets.count(), 0);

  store.db().write([&] {
    Widget a = WidgetStore::make("a");
    widgets.put(a);
    store.db().write([&] {
      Widget b = WidgetStore::make("b");
      widgets.put(b);
    });
  });
  EXPECT_EQ(widgets.count(), 2);
}

TEST_F(StoreTest, PropertyReaderReadsByPosition) {
  Widget w = WidgetStore::make("prop");
  w.parts = {{3, 1.0, std::nullopt}};
  const int64_t id = put(w);
  EXPECT_EQ(widgets.readProperty(id, 1), Json("prop"));
  EXPECT_EQ(widgets.readProperty(id, 13), Json("receipt"));
  EXPECT_EQ(widgets.readProperty(id, 15)[0]["ledgerId"], Json(3));
  try {
    widgets.readProperty(id, 16);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Unknown property with id 16");
  }
}

// A collection declared with fewer fields, as an older program version would have stored it.
struct OldWidget {
  int64_t id = kAutoIncrement;
  std::string orgId;
};

TEST(StoreEvolutionTest, FieldsAddedLaterReadBackAsMissing) {
  quellix::testing::TempDir dir;
  const std::string path = (dir / "old.db").string();
  {
    auto old = std::make_shared<Schema<OldWidget>>("Widget");
    old->field("orgId", &OldWidget::orgId);
    auto db = Database::open(path, {old}, nullptr);
    OldWidget w;
    w.orgId = "org-9";
    db->write([&] { db->collection<OldWidget>().put(w); });
  }
  auto db = Database::open(path, {widgetSchema()}, nullptr);
  const auto all = db->collection<Widget>().filter().findAll();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].orgId, "org-9");
  EXPECT_EQ(all[0].quantity, kAutoIncrement);
  EXPECT_TRUE(std::isnan(all[0].price));
  EXPECT_TRUE(all[0].parts.empty());
}

// A record with an index of only some of its rows.
struct Gauge {
  int64_t id = kAutoIncrement;
  std::string orgId;
  int64_t level = 0;
};

std::shared_ptr<const Schema<Gauge>> gaugeSchema(bool partial) {
  auto s = std::make_shared<Schema<Gauge>>("Gauge");
  s->field("orgId", &Gauge::orgId).field("level", &Gauge::level);
  const std::vector<IndexField> fields{{"orgId", IndexKind::hash}, {"level", IndexKind::value}};
  if (partial) {
    s->partialIndex("low", fields, "\"level\" < 5");
  } else {
    s->index("low", fields);
  }
  return s;
}

std::string indexSql(Database& db, const std::string& name) {
  sqlite3_stmt* stmt = nullptr;
  const char* query = "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1";
  sqlite3_prepare_v2(db.handle(), query, -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  std::string sql;
  if (sqlite3_step(stmt) == SQLITE_ROW) sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  return sql;
}

// An index of some rows holds only those rows, in new books and in books whose earlier version
// made it over every row; the rows themselves are kept.
TEST(StoreEvolutionTest, AnIndexOfSomeRowsIsMadeWithItsCondition) {
  quellix::testing::TempDir dir;
  const std::string path = (dir / "gauges.db").string();
  {
    auto db = Database::open(path, {gaugeSchema(false)}, nullptr);
    EXPECT_EQ(indexSql(*db, "Gauge_low").find("WHERE"), std::string::npos);
    db->write([&] {
      for (int64_t level : {1, 4, 9, 12}) {
        Gauge g;
        g.orgId = "org-1";
        g.level = level;
        db->collection<Gauge>().put(g);
      }
    });
  }
  for (int open = 0; open < 2; ++open) {
    auto db = Database::open(path, {gaugeSchema(true)}, nullptr);
    EXPECT_NE(indexSql(*db, "Gauge_low").find("WHERE \"level\" < 5"), std::string::npos) << indexSql(*db, "Gauge_low");
    EXPECT_EQ(db->collection<Gauge>().count(), 4);
  }
}

TEST(StoreReadOnlyTest, SecondConnectionReadsCommittedData) {
  quellix::testing::TempDir dir;
  const std::string path = (dir / "ro.db").string();
  auto db = Database::open(path, {widgetSchema()}, nullptr);
  Widget w = WidgetStore::make("shared");
  db->write([&] { db->collection<Widget>().put(w); });
  auto reader = Database::open(path, {widgetSchema()}, nullptr, DatabaseOptions{0, true});
  EXPECT_EQ(reader->collection<Widget>().count(), 1);
  Widget x = WidgetStore::make("x");
  EXPECT_THROW(reader->write([&] { reader->collection<Widget>().put(x); }), std::logic_error);
}

}  // namespace
}  // namespace quellix::db::testing
