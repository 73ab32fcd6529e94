#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quellix {

// Up to `size` worker threads taking tasks from one queue, oldest first. A task submitted while
// fewer workers wait than tasks are queued gets a worker of its own (up to the size), so tasks
// handed over together run side by side, never one behind another on a single thread while a
// second thread could take it. Workers are made on first need and stay until the pool goes. A
// task's failure is logged and its worker goes on with the next. With a `kindness`, the workers
// run that many nice levels below the thread that made them (see lowerCurrentThreadPriority).
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t size, int kindness = 0);
  // Waits for every task queued or running, then ends the workers.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // May be called from any thread, a worker's own task included; a task handed over once the
  // pool has begun to end is dropped.
  void submit(std::function<void()> task);

  // Blocks until no task is queued or running; false when `limit` passed first.
  bool waitForDone(std::optional<std::chrono::milliseconds> limit = std::nullopt);

 private:
  void work();

  const std::size_t size_;
  const int kindness_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a task queued, or the pool ending
  std::condition_variable done_;  // nothing queued and nothing running
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t waiting_ = 0;  // workers waiting for a task
  std::size_t running_ = 0;  // tasks being run
  bool ending_ = false;
};

}  // namespace quellix
