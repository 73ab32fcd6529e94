#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/db/thread_reader.h"
#include "core/util/cancellation.h"
#include "widget_fixture.h"

namespace quellix::db::testing {
namespace {

// Runs `work` on a thread of its own, as a pool thread would, and waits for it.
template <class F>
void onWorker(F&& work) {
  std::thread worker(std::forward<F>(work));
  worker.join();
}

// A worker reads committed rows through its own read-only connection, kept between calls, never
// through the owner's; it cannot write; and a database opened anew is not served by the
// connection kept for the one before.
TEST(ThreadReaderTest, AWorkerReadsThroughItsOwnReadOnlyConnection) {
  WidgetStore store;
  Widget tea = WidgetStore::make("tea");
  store.db().write([&] { store.widgets().put(tea); });
  const ReaderSource first = readerSourceOf(store.db());
  onWorker([&] {
    Database& reader = readerOnThisThread(first);
    EXPECT_NE(&reader, &store.db());
    EXPECT_TRUE(reader.readOnly());
    EXPECT_EQ(reader.collection<Widget>().count(), 1);
    EXPECT_EQ(&readerOnThisThread(first), &reader) << "kept for the thread";

    Widget rice = WidgetStore::make("rice");
    store.db().write([&] { store.widgets().put(rice); });
    EXPECT_EQ(reader.collection<Widget>().count(), 2) << "sees what the owner committed since";
    Widget salt = WidgetStore::make("salt");
    EXPECT_ANY_THROW(reader.write([&] { reader.collection<Widget>().put(salt); }));
  });
  EXPECT_EQ(store.widgets().count(), 2);

  WidgetStore other;
  const ReaderSource second = readerSourceOf(other.db());
  EXPECT_NE(second.generation, first.generation);
  onWorker([&] {
    EXPECT_EQ(readerOnThisThread(first).collection<Widget>().count(), 2);
    EXPECT_EQ(readerOnThisThread(second).collection<Widget>().count(), 0) << "not the connection to the first";
  });
}

// Work whose result nobody wants any more stops in the middle of a worker's read, and the kept
// connection serves the next work as before.
TEST(ThreadReaderTest, ACancelledWorkersReadStopsAndTheConnectionReadsOn) {
  WidgetStore store;
  store.db().write([&] {
    for (int i = 0; i < 400; ++i) {
      Widget widget = WidgetStore::make("w" + std::to_string(i));
      store.widgets().put(widget);
    }
  });
  const ReaderSource source = readerSourceOf(store.db());
  onWorker([&] {
    Database& reader = readerOnThisThread(source);
    CancellationToken discarded;
    discarded.cancel();
    {
      CancellationToken::Scope running(discarded);
      EXPECT_ANY_THROW(reader.collection<Widget>().filter().findAll());
    }
    CancellationToken wanted;
    CancellationToken::Scope running(wanted);
    EXPECT_EQ(reader.collection<Widget>().filter().findAll().size(), 400u);
  });
}

}  // namespace
}  // namespace quellix::db::testing
