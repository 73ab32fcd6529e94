#pragma once

#include <memory>

#include "core/state/provider.h"
#include "core/util/clock.h"
#include "core/util/error.h"
#include "core/util/scheduler.h"

namespace quellix {

// The program's event-loop scheduler and clock, supplied when the container is made (tests give
// a ManualScheduler and a FakeClock). Debounced providers and background computations read them.
inline const auto schedulerProvider =
    Provider<std::shared_ptr<Scheduler>>("schedulerProvider", [](Ref&) -> std::shared_ptr<Scheduler> {
      throw Error("schedulerProvider must be supplied when the provider container is created.");
    });

inline const auto clockProvider = Provider<std::shared_ptr<Clock>>("clockProvider", [](Ref&) -> std::shared_ptr<Clock> {
  throw Error("clockProvider must be supplied when the provider container is created.");
});

}  // namespace quellix
