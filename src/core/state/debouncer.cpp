#include "core/state/debouncer.h"

namespace quellix {

void Debouncer::schedule(std::function<void()> action) {
  cancel();
  action_ = std::move(action);
  task_ = scheduler_.postDelayed(delay_, [this] {
    task_.reset();
    // Moved out first: the action may schedule again or destroy this debouncer.
    auto action = std::move(action_);
    action_ = nullptr;
    if (action) action();
  });
}

void Debouncer::cancel() {
  if (task_) scheduler_.cancel(*task_);
  task_.reset();
  action_ = nullptr;
}

}  // namespace quellix
