#include "core/util/worker_pool.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "core/util/idle_priority.h"
#include "core/util/logger.h"

namespace quellix {

WorkerPool::WorkerPool(std::size_t size, int kindness) : size_(std::max<std::size_t>(size, 1)), kindness_(kindness) {}

WorkerPool::~WorkerPool() {
  waitForDone();
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::submit(std::function<void()> task) {
  if (!task) return;
  {
    const std::lock_guard lock(mutex_);
    // The pool is going and its workers are being joined: nothing may start a new one now.
    if (ending_) return;
    queue_.push_back(std::move(task));
    // Each waiting worker takes one task: more tasks than that get a new worker while there is
    // room for one.
    if (queue_.size() > waiting_ && threads_.size() < size_) threads_.emplace_back([this] { work(); });
  }
  wake_.notify_one();
}

bool WorkerPool::waitForDone(std::optional<std::chrono::milliseconds> limit) {
  std::unique_lock lock(mutex_);
  const auto idle = [this] { return queue_.empty() && running_ == 0; };
  if (!limit) {
    done_.wait(lock, idle);
    return true;
  }
  return done_.wait_for(lock, *limit, idle);
}

void WorkerPool::work() {
  if (kindness_ > 0) (void)lowerCurrentThreadPriority(kindness_);
  std::unique_lock lock(mutex_);
  while (true) {
    if (queue_.empty()) {
      if (ending_) return;
      ++waiting_;
      wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
      --waiting_;
      continue;
    }
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    try {
      task();
    } catch (const std::exception& failure) {
      Logger::error(std::string("A background task failed: ") + failure.what());
    } catch (...) {
      Logger::error("A background task failed.");
    }
    // The task's captures go before it counts as done: whoever waits may free what they hold.
    task = nullptr;
    lock.lock();
    --running_;
    if (queue_.empty() && running_ == 0) done_.notify_all();
  }
}

}  // namespace quellix
