#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "core/util/scheduler.h"

namespace quellix::sync_tasks {

// Told on the UI thread when an asynchronous operation has ended: null on success.
using Done = std::function<void(std::exception_ptr)>;
using Step = std::function<void(Done)>;

// Runs `work` off the UI thread and then `then` back on it; without a scheduler both run at once.
void runOffThread(Scheduler* scheduler, std::function<void()> work, Done then);

// Runs the steps one after another and stops at the first failure, which `done` receives.
void runInSequence(std::vector<Step> steps, Done done);

// The failure's message for diagnostic lines and wrapped errors.
std::string messageOf(std::exception_ptr error);

}  // namespace quellix::sync_tasks
