/*
 * Exercises providers whose values change over time through outside changes, debounce timers and
 * background work. A build subscribes to what it needs through its ref; invalidating discards that
 * build with its watchers, timers and pending work, and then a listened provider is built again
 * while an unlistened one waits for a read. Most timing runs on a ManualScheduler, where delays
 * pass and results arrive when the test says so, so a result can be seen after runPending and not
 * before. One test uses real worker threads to stop a scan in progress.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/state/runtime_providers.h"
#include "core/state/state.h"
#include "core/util/cancellation.h"
#include "core/util/error.h"
#include "core/util/thread_scheduler.h"

namespace quellix {
namespace {

using std::chrono::milliseconds;

// A stand-in for a database collection's watch registration.
class FakeCollection {
 public:
  // Each registration gets a fresh id and its Subscription erases that id alone, so dropping an
  // old watcher leaves a newer one in place. Both lambdas keep a pointer to this object, which
  // therefore has to outlive the subscriptions.
  ChangeSource source() {
    return [this](std::function<void()> onChange) {
      const int id = next_++;
      watchers_[id] = std::move(onChange);
      return Subscription([this, id] { watchers_.erase(id); });
    };
  }
  void commit() {
    // Walks a copy because a watcher can rebuild its provider, which erases the running entry and
    // adds another. Doing that to the map being walked would break the loop.
    auto copy = watchers_;
    for (auto& [id, watcher] : copy) watcher();
  }
  size_t watcherCount() const { return watchers_.size(); }

 private:
  std::map<int, std::function<void()>> watchers_;
  int next_ = 1;
};

TEST(ChangeSourceTest, InvalidatesOnChangeAndUnsubscribesWhenDiscarded) {
  FakeCollection products;
  int rows = 3, builds = 0;
  const auto productCount = Provider<int>("productCount", [&](Ref& ref) {
    ++builds;
    // Registered inside the build, so the watcher belongs to this build and goes away with it.
    ref.invalidateOn(products.source());
    return rows;
  });
  std::vector<int> seen;
  {
    ProviderContainer container;
    // listen builds the value without reporting it, so the first 3 does not appear in seen.
    Subscription s = container.listen(productCount, [&](const int& n) { seen.push_back(n); });
    EXPECT_EQ(products.watcherCount(), 1u);
    // Changing rows has no effect by itself; the provider reads it again when commit reports a
    // change.
    rows = 4;
    products.commit();
    EXPECT_EQ(seen, (std::vector<int>{4}));
    EXPECT_EQ(products.watcherCount(), 1u) << "the old build's watcher is gone, the new one is in place";

    s.cancel();
    rows = 5;
    products.commit();
    EXPECT_EQ(products.watcherCount(), 0u) << "unlistened: discarded at once, rebuilt only on read";
    // One build came from listen and one from the first commit. The second commit added none.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(container.read(productCount), 5);
    EXPECT_EQ(products.watcherCount(), 1u);
  }
  EXPECT_EQ(products.watcherCount(), 0u) << "destroying the container unsubscribes";
}

TEST(DebounceTest, ABurstOfChangesRecomputesOnceAfterTheQuietPeriod) {
  auto scheduler = std::make_shared<ManualScheduler>();
  FakeCollection invoices, expenses;
  int builds = 0;
  const auto dashboard = Provider<int>("dashboard", [&](Ref& ref) {
    // Both sources share one timer, so a change in either restarts the wait for both.
    ref.invalidateOnDebounced(*ref.watch(schedulerProvider), milliseconds(500),
                              {invoices.source(), expenses.source()});
    return ++builds;
  });
  ProviderContainer container({overrideWithValue(schedulerProvider, std::shared_ptr<Scheduler>(scheduler))});
  std::vector<int> seen;
  // The last argument asks for the current value right away, which is why seen begins with 1.
  Subscription s = container.listen(dashboard, [&](const int& n) { seen.push_back(n); }, true);

  // Changes arrive at 0, 300 and 600 ms, and each restarts the wait of 500 ms. The last wait ends
  // at 1100 ms, so nothing has happened at 1099 and the rebuild comes 1 ms later.
  invoices.commit();
  scheduler->advance(milliseconds(300));
  expenses.commit();  // restarts the timer
  scheduler->advance(milliseconds(300));
  invoices.commit();
  scheduler->advance(milliseconds(499));
  EXPECT_EQ(seen, (std::vector<int>{1}));
  scheduler->advance(milliseconds(1));
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  // The timer fires once for the burst; the new build starts no timer until another change comes
  // in.
  scheduler->advance(milliseconds(5000));
  EXPECT_EQ(builds, 2);

  // Cancelling stops the timer with the subscriptions.
  invoices.commit();
  EXPECT_EQ(scheduler->pendingCount(), 1u);
  // With a listener present this rebuilds at once, without waiting for the timer. The timer
  // belonged to the discarded build and goes with it, or a fourth build would follow.
  container.invalidate(dashboard);
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(scheduler->pendingCount(), 0u);
}

TEST(DebouncerTest, OnlyTheLatestActionRuns) {
  ManualScheduler scheduler;
  Debouncer debouncer(scheduler, milliseconds(400));
  std::vector<std::string> searches;
  // Actions are scheduled at 0, 100, 200 and 300 ms, so the last is due at 700. The loop ends at
  // 400 with it still pending, and the 300 ms after the loop reach it exactly.
  for (const std::string text : {"r", "ri", "ric", "rice"}) {
    // text is captured by value, since the loop variable is gone by the time the action runs.
    debouncer.schedule([&searches, text] { searches.push_back(text); });
    scheduler.advance(milliseconds(100));
  }
  EXPECT_TRUE(debouncer.pending());
  scheduler.advance(milliseconds(300));
  EXPECT_EQ(searches, (std::vector<std::string>{"rice"}));
  EXPECT_FALSE(debouncer.pending());
  debouncer.schedule([&] { searches.push_back("never"); });
  debouncer.cancel();
  scheduler.advance(milliseconds(1000));
  EXPECT_EQ(searches.size(), 1u);
}

TEST(AsyncProviderTest, BackgroundWorkLoadsThenDeliversKeepingThePreviousValue) {
  auto scheduler = std::make_shared<ManualScheduler>();
  int input = 2;
  const auto report = AsyncProvider<int>("report", [&](AsyncRef<int>& ref) {
    // Copied during the build, so the work uses the input of its own build even if the test
    // changes input before the work runs.
    const int captured = input;
    return ref.runInBackground(*ref.watch(schedulerProvider), [captured] {
      if (captured < 0) throw Error("The report could not be built.");
      return captured * 100;
    });
  });
  ProviderContainer container({overrideWithValue(schedulerProvider, std::shared_ptr<Scheduler>(scheduler))});
  std::vector<std::string> seen;
  Subscription s = container.listen(report, [&](const AsyncValue<int>& v) {
    // Loading is asked first because a reloading value still holds the previous number and would
    // otherwise be taken for a result.
    seen.push_back(v.isLoading() ? "loading" : v.hasError() ? v.errorMessage() : std::to_string(v.value()));
  });
  EXPECT_TRUE(container.read(report).isLoading());
  EXPECT_FALSE(container.read(report).hasValue());
  scheduler->runPending();
  EXPECT_EQ(container.read(report).value(), 200);

  input = 3;
  // A listener is present, so the reload has begun when this returns, but its work waits for
  // runPending.
  container.invalidate(report);
  const AsyncValue<int>& reloading = container.read(report);
  EXPECT_TRUE(reloading.isLoading());
  EXPECT_EQ(reloading.value(), 200) << "the previous value stays visible";
  scheduler->runPending();
  EXPECT_EQ(container.read(report).value(), 300);

  input = -1;
  container.invalidate(report);
  scheduler->runPending();
  EXPECT_EQ(container.read(report).errorMessage(), "The report could not be built.");
  // The first loading state is missing because listen reports changes and not the state it starts
  // from.
  EXPECT_EQ(seen, (std::vector<std::string>{"200", "loading", "300", "loading", "The report could not be built."}));
}

// The shape of the organisation's readers: saving the organisation rebuilds it, the id taken
// from it stays equal, and the expensive figures built on the id must not be computed again.
TEST(AsyncProviderTest, AnEqualDerivedValueKeepsExpensiveReadersAsTheyAre) {
  struct Org {
    std::string id;
    std::string calendar;
  };
  auto scheduler = std::make_shared<ManualScheduler>();
  Org stored{"org-1", "AD"};
  int figureBuilds = 0;
  // Returns the value directly without background work, so it is ready at once and orgId can call
  // value() in its own build.
  const auto organization = AsyncProvider<Org>("organization", [&](AsyncRef<Org>&) { return stored; });
  // This step shields the figures: it is computed again when the organisation changes, but an
  // equal id stops the change from spreading further.
  const auto orgId = Provider<std::string>("orgId", [&](Ref& ref) { return ref.watch(organization).value().id; });
  const auto figures = AsyncProvider<int>("figures", [&](AsyncRef<int>& ref) {
    ++figureBuilds;
    const std::string id = ref.watch(orgId);
    return ref.runInBackground(*ref.watch(schedulerProvider), [id] { return static_cast<int>(id.size()); });
  });
  ProviderContainer container({overrideWithValue(schedulerProvider, std::shared_ptr<Scheduler>(scheduler))});
  int calls = 0;
  Subscription s = container.listen(figures, [&](const AsyncValue<int>&) { ++calls; });
  scheduler->runPending();
  EXPECT_EQ(calls, 1);

  stored.calendar = "BS";
  // The organisation is built again with the new calendar while the id stays "org-1", so the
  // figures keep their one build and the listener hears nothing.
  container.invalidate(organization);
  EXPECT_EQ(container.read(organization).value().calendar, "BS");
  scheduler->runPending();
  EXPECT_EQ(figureBuilds, 1);
  EXPECT_EQ(calls, 1);

  // The id grows from five characters to six, so this time the derived value differs and the
  // figures become 6.
  stored.id = "org-22";
  container.invalidate(organization);
  scheduler->runPending();
  EXPECT_EQ(figureBuilds, 2);
  EXPECT_EQ(container.read(figures).value(), 6);
  EXPECT_EQ(calls, 3) << "loading, then the new figures";
}

TEST(AsyncProviderTest, AResultArrivingAfterARebuildIsDropped) {
  auto scheduler = std::make_shared<ManualScheduler>();
  int input = 1;
  const auto slow = AsyncProvider<int>("slow", [&](AsyncRef<int>& ref) {
    const int captured = input;
    return ref.runInBackground(*ref.watch(schedulerProvider), [captured] { return captured; });
  });
  ProviderContainer container({overrideWithValue(schedulerProvider, std::shared_ptr<Scheduler>(scheduler))});
  // Reading without a listener is enough to start the first run, which stays queued because the
  // scheduler has not been run.
  container.read(slow);
  input = 2;
  container.invalidate(slow);
  container.read(slow);  // starts a second run; the first is now stale
  std::vector<int> delivered;
  // Attached while the work is still queued, so a stale 1 would be caught here if it were
  // delivered.
  Subscription s = container.listen(slow, [&](const AsyncValue<int>& v) {
    if (!v.isLoading()) delivered.push_back(v.value());
  });
  scheduler->runPending();
  EXPECT_EQ(delivered, (std::vector<int>{2}));
  EXPECT_EQ(container.read(slow).value(), 2);
}

// A rebuild cancels the work of the build it replaces: that work never runs once discarded,
// and its end is reported to no one.
TEST(AsyncProviderTest, ARebuildCancelsTheWorkItReplaces) {
  auto scheduler = std::make_shared<ManualScheduler>();
  int input = 1;
  std::vector<int> ran;
  const auto slow = AsyncProvider<int>("slow", [&](AsyncRef<int>& ref) {
    const int captured = input;
    return ref.runInBackground(*ref.watch(schedulerProvider), [captured, &ran] {
      // Records work that was really begun, while seen records what the listener was told. A
      // cancelled run must show in neither.
      ran.push_back(captured);
      return captured;
    });
  });
  ProviderContainer container({overrideWithValue(schedulerProvider, std::shared_ptr<Scheduler>(scheduler))});
  std::vector<std::string> seen;
  Subscription s = container.listen(slow, [&](const AsyncValue<int>& v) {
    seen.push_back(v.hasError() ? v.errorMessage() : v.isLoading() ? "loading" : std::to_string(v.value()));
  });
  input = 2;
  container.invalidate(slow);
  // The first run was still queued when the rebuild cancelled it, so its function is not called at
  // all.
  scheduler->runPending();
  EXPECT_EQ(ran, (std::vector<int>{2}));
  // There is no "loading" entry: the provider was loading before the rebuild and still is after
  // it, so the listener has no change to hear of.
  EXPECT_EQ(seen, (std::vector<std::string>{"2"}));
}

// The journal's search: each Enter listens to the family member of the new text and lets go of
// the old one. The older scan, already running on a worker, stops; the screen gets the newer
// result; nobody hears of the stopped one.
TEST(AsyncProviderTest, ASupersededSearchStopsItsScanAndTheNewerResultIsShown) {
  auto scheduler = std::make_shared<ThreadScheduler>();
  // Written on a worker and read on the test thread, hence atomic.
  std::atomic<bool> scanning{false};
  std::atomic<bool> stopped{false};
  const auto search =
      AsyncProviderFamily<std::string, std::string>("search", [&](AsyncRef<std::string>& ref, const std::string& text) {
        return ref.runInBackground(*ref.watch(schedulerProvider), [text, &scanning, &stopped] {
          if (text != "tea") return "found " + text;
          scanning = true;
          // Folds text after text until told to stop; a scan that is never stopped gives up
          // after a minute and fails the test below.
          const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
          try {
            while (std::chrono::steady_clock::now() < giveUp) throwIfCancelled();
          } catch (const Cancelled&) {
            stopped = true;
            // Rethrown so that the work ends as cancelled and not with a result; the catch is here
            // to set the flag.
            throw;
          }
          // Spelled out as std::string because both returns of the lambda must have the same type
          // for it to be deduced.
          return std::string("found tea");
        });
      });
  ProviderContainer container({overrideWithValue(schedulerProvider, std::shared_ptr<Scheduler>(scheduler))});
  std::vector<std::string> seen;
  const auto show = [&](const AsyncValue<std::string>& v) {
    seen.push_back(v.hasError() ? v.errorMessage() : v.isLoading() ? "loading" : v.value());
  };
  // The wait below makes sure the scan is on a worker. Switching earlier could cancel it while it
  // is still queued, and stopped would stay false.
  Subscription shown = container.listen(search("tea"), show);
  while (!scanning) std::this_thread::yield();
  // The new listener is in place before the assignment lets go of the old subscription, and losing
  // its listener is what cancels the "tea" scan.
  shown = container.listen(search("rice"), show);
  // The checks below need both workers finished and their results delivered.
  scheduler->runUntilIdle();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(seen, (std::vector<std::string>{"found rice"}));
  EXPECT_EQ(container.read(search("rice")).value(), "found rice");
}

TEST(AsyncProviderTest, ResultAfterTheContainerIsGoneIsIgnored) {
  auto scheduler = std::make_shared<ManualScheduler>();
  // Takes the scheduler from the test and not from the container, so the queued work is still
  // there when the container has gone.
  const auto slow =
      AsyncProvider<int>("slow", [&](AsyncRef<int>& ref) { return ref.runInBackground(*scheduler, [] { return 1; }); });
  {
    ProviderContainer container;
    container.read(slow);
  }
  scheduler->runPending();  // must not touch the destroyed container (ASan checks)
}

TEST(ProviderContainerTest, DestructionDisposesNewestFirst) {
  // Declared outside the container's scope, because the disposers write to it while the container
  // is being destroyed.
  std::vector<std::string> order;
  const auto base = Provider<int>("base", [&](Ref& ref) {
    ref.onDispose([&] { order.push_back("base"); });
    return 1;
  });
  // top reads base in its build, so it depends on it. Disposing top first means its disposer runs
  // while base is still undisposed.
  const auto top = Provider<int>("top", [&](Ref& ref) {
    ref.onDispose([&] { order.push_back("top"); });
    return ref.watch(base);
  });
  {
    ProviderContainer container;
    container.read(top);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"top", "base"}));
}

TEST(ProviderContainerTest, AFailingListenerDoesNotStopTheOthers) {
  const auto value = StateProvider<int>("value", [](Ref&) { return 0; });
  ProviderContainer container;
  int calls = 0;
  Subscription a = container.listen(value, [](const int&) { throw Error("listener broke"); });
  Subscription b = container.listen(value, [&](const int&) { ++calls; });
  // The exception from the first listener stays inside the container: setState returns normally
  // and the second listener is still called.
  container.notifier(value).setState(1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quellix
