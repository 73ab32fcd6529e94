#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/util/worker_pool.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace quellix {
namespace {

using namespace std::chrono_literals;

// A gate tasks wait at until enough of them have arrived, or a long while passed.
class Meeting {
 public:
  explicit Meeting(int expected) : expected_(expected) {}
  bool arriveAndWait() {
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    return changed_.wait_for(lock, 20s, [this] { return arrived_ >= expected_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int expected_;
  int arrived_ = 0;
};

// Tasks handed over together each get a worker: each of them waits for all the others, which
// only ends if none sits queued behind another. Asked many times over, for the moment a worker is
// between two tasks and a new one comes.
TEST(WorkerPool, TasksHandedOverTogetherRunSideBySide) {
  WorkerPool pool(4);
  for (int round = 0; round < 200; ++round) {
    for (int together : {2, 3, 4}) {
      auto meeting = std::make_shared<Meeting>(together);
      std::atomic<int> met{0};
      for (int i = 0; i < together; ++i) {
        pool.submit([meeting, &met] {
          if (meeting->arriveAndWait()) ++met;
        });
      }
      ASSERT_TRUE(pool.waitForDone(30s));
      ASSERT_EQ(met.load(), together) << "round " << round;
    }
  }
}

TEST(WorkerPool, RunsEveryTaskOnAtMostItsSizeOfThreads) {
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::atomic<int> ran{0};
  {
    WorkerPool pool(2);
    for (int i = 0; i < 500; ++i) {
      pool.submit([&] {
        const std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++ran;
      });
    }
  }  // the pool's end waits for what is queued
  EXPECT_EQ(ran.load(), 500);
  EXPECT_LE(threads.size(), 2U);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0U);
}

TEST(WorkerPool, WaitingIsBoundedAndAFailureStopsNothing) {
  WorkerPool pool(1);
  auto release = std::make_shared<Meeting>(2);
  pool.submit([] { throw std::runtime_error("one task fails"); });
  pool.submit([release] { release->arriveAndWait(); });
  std::atomic<bool> after{false};
  pool.submit([&after] { after = true; });
  EXPECT_FALSE(pool.waitForDone(50ms));  // the second task still waits for us
  release->arriveAndWait();
  EXPECT_TRUE(pool.waitForDone(30s));
  EXPECT_TRUE(after.load());
}

TEST(WorkerPool, ATaskMayHandOverMore) {
  std::atomic<int> ran{0};
  WorkerPool pool(2);
  pool.submit([&] {
    for (int i = 0; i < 10; ++i) pool.submit([&] { ++ran; });
  });
  ASSERT_TRUE(pool.waitForDone(30s));
  EXPECT_EQ(ran.load(), 10);
}

#if defined(__linux__)
// Workers made kind run below the thread that made the pool, by exactly the kindness asked; a
// pool without it leaves them where they were.
TEST(WorkerPoolTest, KindWorkersRunBelowTheirMaker) {
  const auto niceOfThisThread = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); };
  const int maker = niceOfThisThread();
  for (const int kindness : {0, 5}) {
    std::atomic<int> seen{-100};
    {
      WorkerPool pool(2, kindness);
      pool.submit([&] { seen = niceOfThisThread(); });
      ASSERT_TRUE(pool.waitForDone(20s));
    }
    // A maker already at the lowest priority cannot go lower.
    EXPECT_EQ(seen.load(), std::min(maker + kindness, 19)) << "kindness " << kindness;
  }
  EXPECT_EQ(niceOfThisThread(), maker);
}
#endif

}  // namespace
}  // namespace quellix
