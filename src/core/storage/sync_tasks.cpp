#include "core/storage/sync_tasks.h"

#include <memory>

namespace quellix::sync_tasks {

void runOffThread(Scheduler* scheduler, std::function<void()> work, Done then) {
  if (scheduler != nullptr) {
    scheduler->runInBackground(std::move(work), std::move(then));
    return;
  }
  std::exception_ptr error;
  try {
    work();
  } catch (...) {
    error = std::current_exception();
  }
  if (then) then(error);
}

namespace {

void runFrom(std::shared_ptr<std::vector<Step>> steps, size_t index, Done done) {
  if (index >= steps->size()) {
    if (done) done(nullptr);
    return;
  }
  Step& step = (*steps)[index];
  try {
    step([steps, index, done](std::exception_ptr error) {
      if (error) {
        if (done) done(error);
        return;
      }
      runFrom(steps, index + 1, done);
    });
  } catch (...) {
    if (done) done(std::current_exception());
  }
}

}  // namespace

void runInSequence(std::vector<Step> steps, Done done) {
  runFrom(std::make_shared<std::vector<Step>>(std::move(steps)), 0, std::move(done));
}

std::string messageOf(std::exception_ptr error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error.";
  }
}

}  // namespace quellix::sync_tasks
