/*
 * Repeats a check by chaining one-shot scheduler tasks, each tick posting its successor before it
 * runs the check. pending_ holds the outstanding task's id, or 0 for none, and is what stop
 * cancels.
 */
#include "core/shell/reminder_timer.h"

#include <exception>
#include <string>
#include <utility>

#include "core/util/logger.h"

namespace quellix {

ReminderTimer::ReminderTimer(std::shared_ptr<Scheduler> scheduler, std::function<void()> check)
    : scheduler_(std::move(scheduler)), check_(std::move(check)) {}

// The posted task captures `this`, so it must be cancelled before the object goes.
ReminderTimer::~ReminderTimer() { stop(); }

void ReminderTimer::start() {
  stop();
  running_ = true;
  schedule();
}

void ReminderTimer::stop() {
  if (pending_ != 0) scheduler_->cancel(pending_);
  pending_ = 0;
  running_ = false;
}

void ReminderTimer::schedule() {
  pending_ = scheduler_->postDelayed(kPeriod, [this] { tick(); });
}

void ReminderTimer::tick() {
  pending_ = 0;
  // The next tick is due a period after this one began, however long the check takes.
  schedule();
  try {
    // The next task is already posted here, so a stop() called from within the check cancels it.
    check_();
  } catch (const std::exception& e) {
    Logger::error(std::string("Error checking notifications: ") + e.what());
  } catch (...) {
    Logger::error("Error checking notifications: unknown error");
  }
}

}  // namespace quellix
