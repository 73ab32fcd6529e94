#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "core/util/scheduler.h"

namespace quellix {

// One restartable timer: every schedule() call restarts it, and only the action of the latest
// call runs, once, when the delay passes without another call. Search fields and live figures
// use it so that a burst of keystrokes or database changes costs one recomputation.
// The scheduler must outlive the debouncer; destroying the debouncer cancels the timer.
class Debouncer {
 public:
  Debouncer(Scheduler& scheduler, std::chrono::milliseconds delay) : scheduler_(scheduler), delay_(delay) {}
  ~Debouncer() { cancel(); }
  Debouncer(const Debouncer&) = delete;
  Debouncer& operator=(const Debouncer&) = delete;

  void schedule(std::function<void()> action);
  void cancel();
  bool pending() const { return task_.has_value(); }

 private:
  Scheduler& scheduler_;
  std::chrono::milliseconds delay_;
  std::optional<Scheduler::TaskId> task_;
  std::function<void()> action_;
};

}  // namespace quellix
