#include <gtest/gtest.h>

#include "core/db/errors.h"
#include "widget_fixture.h"

namespace quellix::db::testing {
namespace {

class WatchTest : public ::testing::Test {
 protected:
  WidgetStore store;
  Collection<Widget> widgets = store.widgets();
};

TEST_F(WatchTest, OneNotificationPerCommittedTransaction) {
  int told = 0;
  Subscription sub = widgets.watch([&] { ++told; });
  store.db().write([&] {
    for (int i = 0; i < 3; ++i) {
      Widget w = WidgetStore::make("w");
      widgets.put(w);
    }
  });
  EXPECT_EQ(told, 0);  // told through the scheduler, after the commit
  store.scheduler().runPending();
  EXPECT_EQ(told, 1);

  EXPECT_THROW(store.db().write([&] {
    Widget w = WidgetStore::make("w");
    widgets.put(w);
    throw Error("changed my mind");
  }),
               Error);
  store.scheduler().runPending();
  EXPECT_EQ(told, 1);

  store.db().write([&] { widgets.clear(); });
  store.scheduler().runPending();
  EXPECT_EQ(told, 2);

  sub.cancel();
  store.db().write([&] {
    Widget w = WidgetStore::make("w");
    widgets.put(w);
  });
  store.scheduler().runPending();
  EXPECT_EQ(told, 2);
}

TEST_F(WatchTest, QueryWatchersSeeOnlyChangesToRecordsTheyCover) {
  Widget active = WidgetStore::make("active");
  Widget other = WidgetStore::make("other", "org-2");
  store.db().write([&] {
    widgets.put(active);
    widgets.put(other);
  });
  store.scheduler().runPending();

  std::vector<size_t> sizes;
  Subscription sub = widgets.filter()
                         .equalTo("orgId", std::string("org-1"))
                         .equalTo("isActive", true)
                         .watch([&](std::vector<Widget> rows) { sizes.push_back(rows.size()); }, true);
  store.scheduler().runPending();
  EXPECT_EQ(sizes, (std::vector<size_t>{1}));

  other.name = "renamed";  // another organisation: not covered
  store.db().write([&] { widgets.put(other); });
  store.scheduler().runPending();
  EXPECT_EQ(sizes.size(), 1u);

  active.isActive = false;  // leaves the query
  store.db().write([&] { widgets.put(active); });
  store.scheduler().runPending();
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 0}));
}

TEST_F(WatchTest, ClosingTheDatabaseSilencesPendingNotifications) {
  int told = 0;
  Subscription sub = widgets.watch([&] { ++told; });
  store.db().write([&] {
    Widget w = WidgetStore::make("w");
    widgets.put(w);
  });
  store.db().close();
  store.scheduler().runPending();
  EXPECT_EQ(told, 0);
  sub.cancel();  // safe after close
}

}  // namespace
}  // namespace quellix::db::testing
