#include "core/util/thread_scheduler.h"

#include <utility>

namespace quellix {

ThreadScheduler::~ThreadScheduler() { joinEnded(); }

void ThreadScheduler::post(Task task) {
  const std::lock_guard lock(mutex_);
  ready_.push_back(std::move(task));
  changed_.notify_all();
}

void ThreadScheduler::runInBackground(Task work, Completion then) {
  const std::lock_guard lock(mutex_);
  ++running_;
  threads_.emplace_back([this, work = std::move(work), then = std::move(then)]() mutable {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    const std::lock_guard lock(mutex_);
    ready_.push_back([then = std::move(then), error] {
      if (then) then(error);
    });
    --running_;
    changed_.notify_all();
  });
}

void ThreadScheduler::runUntilIdle() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !ready_.empty() || running_ == 0; });
    if (ready_.empty()) break;
    Task task = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
  lock.unlock();
  joinEnded();
}

// Every thread has handed its result back by now, or is about to end.
void ThreadScheduler::joinEnded() {
  std::vector<std::thread> ended;
  {
    const std::lock_guard lock(mutex_);
    ended.swap(threads_);
  }
  for (std::thread& thread : ended) thread.join();
}

}  // namespace quellix
