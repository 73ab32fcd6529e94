#include "app/kit/toast_queue.h"

#include <algorithm>
#include <utility>

namespace quellix::app {

ToastColors ToastColors::of(const ThemeData& theme, ToastType type) {
  const bool dark = theme.isDark();
  ToastColors colors;
  switch (type) {
    case ToastType::success: colors.accent = dark ? 0xFF34D399 : 0xFF10B981; break;
    case ToastType::error: colors.accent = dark ? 0xFFF87171 : 0xFFEF4444; break;
    case ToastType::info: colors.accent = theme.colors.primary; break;
    case ToastType::warning: colors.accent = dark ? 0xFFFBBF24 : 0xFFF59E0B; break;
  }
  colors.surface = dark ? 0xFF0A0A0A : kWhite;
  colors.message = dark ? kWhite : 0xFF111827;
  colors.closeIcon = dark ? 0xFFA3A3A3 : 0xFF4B5563;
  colors.badgeIcon = dark ? 0xFF0A0A0A : kWhite;
  return colors;
}

ToastQueue::ToastQueue(Scheduler& scheduler, ShowFn show, HideFn hide)
    : scheduler_(scheduler), show_(std::move(show)), hide_(std::move(hide)) {}

ToastQueue::~ToastQueue() {
  if (timer_) scheduler_.cancel(*timer_);
}

void ToastQueue::enqueue(ToastRequest request) {
  waiting_.emplace_back(next_++, std::move(request));
  if (!current_) showNext();
}

void ToastQueue::close(ToastId id) {
  if (!current_ || current_->first != id) return;
  if (timer_) scheduler_.cancel(*timer_);
  timer_.reset();
  current_.reset();
  if (hide_) hide_(id);
  showNext();
}

void ToastQueue::triggerAction(ToastId id) {
  if (!current_ || current_->first != id || !current_->second.hasAction()) return;
  // A copy: the action may request further toasts, which must not disturb the one it belongs to.
  const std::function<void()> action = current_->second.onAction;
  action();
  close(id);
}

std::optional<ToastQueue::ToastId> ToastQueue::currentId() const {
  if (!current_) return std::nullopt;
  return current_->first;
}

const ToastRequest* ToastQueue::current() const { return current_ ? &current_->second : nullptr; }

int ToastQueue::widthFor(int windowWidth) { return std::clamp(windowWidth - 32, 0, 1200); }

void ToastQueue::showNext() {
  if (waiting_.empty()) return;
  current_ = std::move(waiting_.front());
  waiting_.pop_front();
  const ToastId id = current_->first;
  timer_ = scheduler_.postDelayed(std::max(current_->second.duration, std::chrono::milliseconds(0)),
                                  [this, id] { close(id); });
  if (show_) show_(id, current_->second);
}

}  // namespace quellix::app
