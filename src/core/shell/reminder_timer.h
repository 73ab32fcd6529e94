#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "core/util/scheduler.h"

namespace quellix {

// Runs the reminder check every 60 s on the scheduler, the first time 60 s after start. A
// failing check is logged and the timer goes on.
class ReminderTimer {
 public:
  static constexpr std::chrono::milliseconds kPeriod{60'000};

  ReminderTimer(std::shared_ptr<Scheduler> scheduler, std::function<void()> check);
  ~ReminderTimer();
  ReminderTimer(const ReminderTimer&) = delete;
  ReminderTimer& operator=(const ReminderTimer&) = delete;

  // Starting a running timer restarts its period.
  void start();
  void stop();
  bool running() const { return running_; }

 private:
  void schedule();
  void tick();

  std::shared_ptr<Scheduler> scheduler_;
  std::function<void()> check_;
  Scheduler::TaskId pending_ = 0;
  bool running_ = false;
};

}  // namespace quellix
