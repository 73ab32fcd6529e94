#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "core/util/clock.h"
#include "core/util/idle_priority.h"
#include "core/util/scheduler.h"
#include "core/util/uuid.h"

namespace quellix {
namespace {

TEST(UuidTest, VersionFourAndDistinct) {
  const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = uuidV4();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(ManualSchedulerTest, RunsTasksInDueOrderAndCancels) {
  ManualScheduler scheduler;
  std::vector<int> order;
  scheduler.postDelayed(std::chrono::milliseconds(300), [&] { order.push_back(3); });
  const auto cancelled = scheduler.postDelayed(std::chrono::milliseconds(100), [&] { order.push_back(99); });
  scheduler.post([&] {
    order.push_back(1);
    scheduler.postDelayed(std::chrono::milliseconds(50), [&] { order.push_back(2); });
  });
  scheduler.cancel(cancelled);
  scheduler.advance(std::chrono::milliseconds(299));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  scheduler.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(scheduler.now().count(), 300);
}

TEST(ManualSchedulerTest, BackgroundWorkReportsItsFailure) {
  ManualScheduler scheduler;
  bool failed = false;
  scheduler.runInBackground([] { throw std::runtime_error("disk full"); },
                            [&](std::exception_ptr error) { failed = error != nullptr; });
  EXPECT_FALSE(failed);
  scheduler.runPending();
  EXPECT_TRUE(failed);
}

// The integrity check of the books runs this way: on another thread, at idle priority, its failure
// handed back to the caller.
TEST(IdlePriorityTest, RunsTheWorkOnAnIdleThreadAndHandsBackItsFailure) {
  std::thread::id ranOn;
  int policy = -1;
  runAtIdlePriority([&] {
    ranOn = std::this_thread::get_id();
#if defined(__linux__)
    policy = sched_getscheduler(0);
#endif
  });
  EXPECT_NE(ranOn, std::this_thread::get_id());
#if defined(__linux__)
  EXPECT_EQ(policy, SCHED_IDLE);
#endif
  EXPECT_THROW(runAtIdlePriority([] { throw std::runtime_error("The database file is damaged: page 7"); }),
               std::runtime_error);
}

TEST(FakeClockTest, Advances) {
  FakeClock clock(DateTime::local(2024, 1, 1));
  clock.advanceMilliseconds(1500);
  EXPECT_EQ(clock.now().toIso8601(), "2024-01-01T00:00:01.500");
  EXPECT_FALSE(clock.now().isUtc());
}

}  // namespace
}  // namespace quellix
