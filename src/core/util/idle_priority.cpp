#include "core/util/idle_priority.h"

#include <exception>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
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

bool lowerCurrentThreadPriority(int steps) {
#if defined(__linux__)
  const auto self = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, self);
  if (now == -1 && errno != 0) return false;
  return setpriority(PRIO_PROCESS, self, now + steps) == 0;
#else
  (void)steps;
  return false;
#endif
}

}  // namespace quellix
