#pragma once

#include "core/util/date_time.h"

namespace quellix {

// The source of "now". Nothing else reads the system clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // The current instant as a local value.
  virtual DateTime now() const = 0;
};

class SystemClock final : public Clock {
 public:
  DateTime now() const override;
};

// A clock that stands still until told otherwise.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(DateTime start = DateTime::local(2024, 1, 1, 9)) : now_(start.toLocal()) {}
  DateTime now() const override { return now_; }
  void set(DateTime value) { now_ = value.toLocal(); }
  void advanceMicroseconds(int64_t micros) { now_ = now_.addMicroseconds(micros); }
  void advanceMilliseconds(int64_t millis) { advanceMicroseconds(millis * 1000); }

 private:
  DateTime now_;
};

}  // namespace quellix
