#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "app/kit/toast_type.h"
#include "app/theme/theme_data.h"
#include "core/util/scheduler.h"

namespace quellix::app {

// One requested toast. The action button exists only when both the label and the action are given.
struct ToastRequest {
  std::string message;
  ToastType type = ToastType::info;
  std::chrono::milliseconds duration{3000};
  std::string actionLabel;
  std::function<void()> onAction;

  bool hasAction() const { return !actionLabel.empty() && static_cast<bool>(onAction); }
};

// The colours of a toast in a theme: the accent follows the kind, the rest the brightness only.
struct ToastColors {
  Argb accent = 0;
  Argb surface = 0;
  Argb message = 0;
  Argb closeIcon = 0;
  Argb badgeIcon = 0;

  static ToastColors of(const ThemeData& theme, ToastType type);
};

// Shows toasts one at a time in request order; each gets its full duration once it is shown.
// Closing is addressed to a toast by its id, so a late timer or a second click on a toast that
// is already gone never closes the one shown after it.
class ToastQueue {
 public:
  using ToastId = uint64_t;
  using ShowFn = std::function<void(ToastId, const ToastRequest&)>;
  using HideFn = std::function<void(ToastId)>;

  ToastQueue(Scheduler& scheduler, ShowFn show, HideFn hide);
  ~ToastQueue();
  ToastQueue(const ToastQueue&) = delete;
  ToastQueue& operator=(const ToastQueue&) = delete;

  void enqueue(ToastRequest request);
  // Closes the toast if it is the one shown; the next waiting toast is shown then.
  void close(ToastId id);
  // Runs the shown toast's action once, then closes it.
  void triggerAction(ToastId id);

  std::optional<ToastId> currentId() const;
  const ToastRequest* current() const;
  size_t waitingCount() const { return waiting_.size(); }

  // The toast's width in a window: 16 px clear on each side, never wider than 1,200.
  static int widthFor(int windowWidth);

 private:
  void showNext();

  Scheduler& scheduler_;
  ShowFn show_;
  HideFn hide_;
  std::deque<std::pair<ToastId, ToastRequest>> waiting_;
  std::optional<std::pair<ToastId, ToastRequest>> current_;
  std::optional<Scheduler::TaskId> timer_;
  ToastId next_ = 1;
};

}  // namespace quellix::app
