#pragma once

#include <functional>

namespace quellix {

// Runs `work` on a thread of its own at the lowest CPU priority the system has (SCHED_IDLE on
// Linux) and waits for it, rethrowing what it threw. For long background checks the user does not
// wait for: they take only the time no other thread wants, so a window on a two-core machine keeps
// its core while they run. Where the priority cannot be set, the work runs at the usual one.
void runAtIdlePriority(const std::function<void()>& work);

// Lowers the calling thread's CPU priority by `steps` nice levels (on Linux each thread has its
// own), so that where it and the window's thread both want a core, the window's thread gets most of
// it. Best effort: false where the priority cannot be changed.
bool lowerCurrentThreadPriority(int steps);

}  // namespace quellix
