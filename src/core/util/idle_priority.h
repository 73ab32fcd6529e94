#pragma once

#include <functional>

namespace quellix {

// Runs `work` on a thread of its own at the lowest CPU priority the system has (SCHED_IDLE on
// Linux) and waits for it, rethrowing what it threw. For long background checks the user does not
// wait for: they take only the time no other thread wants, so a window on a two-core machine keeps
// its core while they run. Where the priority cannot be set, the work runs at the usual one.
void runAtIdlePriority(const std::function<void()>& work);

}  // namespace quellix
