#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "core/util/scheduler.h"

namespace quellix {

// Background work on threads of its own, with what it hands back (and whatever is posted) run on
// the caller's thread while it waits in `runUntilIdle`, as the program's scheduler runs them on
// its event loop. For tests and benchmarks that need work to really run beside the caller.
// Delayed tasks (debounces) are never run.
class ThreadScheduler final : public Scheduler {
 public:
  ~ThreadScheduler() override;

  void post(Task task) override;
  TaskId postDelayed(std::chrono::milliseconds, Task) override { return ++nextId_; }
  void cancel(TaskId) override {}
  void runInBackground(Task work, Completion then) override;

  // Runs completions and posted tasks until no background work is left.
  void runUntilIdle();

 private:
  void joinEnded();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Task> ready_;
  std::vector<std::thread> threads_;
  int running_ = 0;
  TaskId nextId_ = 0;
};

}  // namespace quellix
