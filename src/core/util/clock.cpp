#include "core/util/clock.h"

#include <chrono>

namespace quellix {

DateTime SystemClock::now() const {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return DateTime::fromMicrosecondsSinceEpoch(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

}  // namespace quellix
