#include "core/accounting/read_model_feed.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/util/error.h"

namespace quellix::testing {
namespace {

// A change source the test fires by hand.
class ManualSource {
 public:
  ChangeSource source() {
    return [this](std::function<void()> onChange) {
      const int id = next_++;
      listeners_[id] = std::move(onChange);
      return Subscription([this, id] { listeners_.erase(id); });
    };
  }
  void fire() {
    auto copy = listeners_;
    for (auto& [id, listener] : copy) listener();
  }
  size_t listeners() const { return listeners_.size(); }

 private:
  std::map<int, std::function<void()>> listeners_;
  int next_ = 0;
};

struct Results {
  std::vector<int> values;
  std::vector<std::string> errors;
  LiveSink<int> sink() {
    return [this](const AsyncValue<int>& v) {
      if (v.hasError()) {
        errors.push_back(v.errorMessage());
      } else {
        values.push_back(v.value());
      }
    };
  }
};

TEST(ReadModelFeedTest, DebouncedFeedComputesAtOnceAfterQuietSpellsAndPassesFailuresOn) {
  ManualScheduler scheduler;
  ManualSource a;
  ManualSource b;
  int computed = 0;
  bool failNext = false;
  Results results;
  LiveFeedOptions options{&scheduler, std::chrono::milliseconds(300), {a.source(), b.source()}, true};
  Subscription feed = startLiveFeed<int>(
      options,
      [&] {
        ++computed;
        if (std::exchange(failNext, false)) throw Error("The figures could not be read.");
        return computed;
      },
      results.sink());
  EXPECT_EQ(computed, 0);  // nothing before the subscription is in the caller's hands
  scheduler.runPending();
  EXPECT_EQ(results.values, (std::vector<int>{1}));
  scheduler.advance(std::chrono::milliseconds(300));  // the start report of the first source
  EXPECT_EQ(results.values, (std::vector<int>{1, 2}));

  failNext = true;
  a.fire();
  scheduler.advance(std::chrono::milliseconds(200));
  b.fire();
  scheduler.advance(std::chrono::milliseconds(299));
  EXPECT_EQ(computed, 2);
  scheduler.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(results.errors, (std::vector<std::string>{"The figures could not be read."}));
  b.fire();  // still open after a failure
  scheduler.advance(std::chrono::milliseconds(300));
  EXPECT_EQ(results.values, (std::vector<int>{1, 2, 4}));

  a.fire();
  feed.cancel();
  EXPECT_EQ(a.listeners() + b.listeners(), 0u);
  scheduler.advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(computed, 4);
}

TEST(ReadModelFeedTest, WithoutADelayEveryReportComputesAtOnce) {
  ManualScheduler scheduler;
  ManualSource a;
  Results results;
  int computed = 0;
  Subscription feed = startLiveFeed<int>(LiveFeedOptions{&scheduler, std::nullopt, {a.source()}, true},
                                         [&] { return ++computed; }, results.sink());
  scheduler.runPending();
  EXPECT_EQ(results.values, (std::vector<int>{1, 2}));
  a.fire();
  a.fire();
  EXPECT_EQ(results.values, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ReadModelFeedTest, CancelledBeforeTheFirstRunDeliversNothing) {
  ManualScheduler scheduler;
  Results results;
  Subscription feed =
      startLiveFeed<int>(LiveFeedOptions{&scheduler, std::chrono::milliseconds(500), {}, true}, [] { return 7; },
                         results.sink());
  feed.cancel();
  scheduler.advance(std::chrono::milliseconds(1000));
  EXPECT_TRUE(results.values.empty());
}

}  // namespace
}  // namespace quellix::testing
