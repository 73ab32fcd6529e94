#include "core/util/idle_priority.h"

#include <exception>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace quellix {

void runAtIdlePriority(const std::function<void()>& work) {
  std::exception_ptr failure;
  std::thread runner([&work, &failure] {
#if defined(__linux__)
    sched_param none{};
    none.sched_priority = 0;
    // Best effort: a system that refuses it runs the work at the usual priority.
    (void)pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
#endif
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  runner.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quellix
