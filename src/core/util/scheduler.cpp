#include "core/util/scheduler.h"

namespace quellix {

void ManualScheduler::post(Task task) { postDelayed(std::chrono::milliseconds(0), std::move(task)); }

Scheduler::TaskId ManualScheduler::postDelayed(std::chrono::milliseconds delay, Task task) {
  const TaskId id = next_++;
  if (delay.count() < 0) delay = std::chrono::milliseconds(0);
  tasks_.emplace(std::make_pair((now_ + delay).count(), id), std::move(task));
  return id;
}

void ManualScheduler::cancel(TaskId id) {
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (it->first.second == id) {
      tasks_.erase(it);
      return;
    }
  }
}

void ManualScheduler::runInBackground(Task work, Completion then) {
  post([work = std::move(work), then = std::move(then)] {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    if (then) then(error);
  });
}

void ManualScheduler::runPending() { advance(std::chrono::milliseconds(0)); }

void ManualScheduler::advance(std::chrono::milliseconds by) {
  const int64_t until = (now_ + by).count();
  while (!tasks_.empty() && tasks_.begin()->first.first <= until) {
    auto node = tasks_.extract(tasks_.begin());
    now_ = std::chrono::milliseconds(node.key().first);
    node.mapped()();
  }
  now_ = std::chrono::milliseconds(until);
}

}  // namespace quellix
