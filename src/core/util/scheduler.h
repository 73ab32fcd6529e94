#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <utility>

namespace quellix {

// Runs work on the UI thread later, after a delay, or on a worker thread.
// The program implements it on its event loop; tests use ManualScheduler.
class Scheduler {
 public:
  using Task = std::function<void()>;
  using TaskId = uint64_t;
  // Receives the work's failure, or null when it succeeded. Runs on the UI thread.
  using Completion = std::function<void(std::exception_ptr)>;

  virtual ~Scheduler() = default;

  virtual void post(Task task) = 0;
  virtual TaskId postDelayed(std::chrono::milliseconds delay, Task task) = 0;
  // Cancelling a task that already ran or was cancelled does nothing.
  virtual void cancel(TaskId id) = 0;
  // Runs `work` off the UI thread, then `then` back on it.
  virtual void runInBackground(Task work, Completion then) = 0;
};

// A scheduler on virtual time: nothing runs until the test advances it.
// Background work runs synchronously when the scheduler runs its pending tasks.
class ManualScheduler final : public Scheduler {
 public:
  void post(Task task) override;
  TaskId postDelayed(std::chrono::milliseconds delay, Task task) override;
  void cancel(TaskId id) override;
  void runInBackground(Task work, Completion then) override;

  // Runs every task due at the current virtual time, including tasks they post.
  void runPending();
  // Moves virtual time forward, running tasks in the order they fall due.
  void advance(std::chrono::milliseconds by);
  std::chrono::milliseconds now() const { return now_; }
  size_t pendingCount() const { return tasks_.size(); }

 private:
  // Keyed by (due time, sequence) so equal due times run in posting order.
  std::map<std::pair<int64_t, TaskId>, Task> tasks_;
  std::chrono::milliseconds now_{0};
  TaskId next_ = 1;
};

}  // namespace quellix
