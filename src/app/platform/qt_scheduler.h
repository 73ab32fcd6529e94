#pragma once

#include <QObject>
#include <memory>
#include <unordered_map>

#include "core/util/scheduler.h"
#include "core/util/worker_pool.h"

class QTimer;

namespace quellix::app {

// The program's Scheduler on the Qt event loop of the thread that makes it (the UI thread).
// Posted and delayed tasks run on that thread in the order they fall due; background work runs
// on the scheduler's own workers (two jobs started together run side by side) and its completion
// comes back to the UI thread.
// Destroying the scheduler waits for running background work and drops everything not yet run.
// post may be called from any thread (background work may hand results back with it); the other
// calls belong to the UI thread.
class QtScheduler final : public Scheduler {
 public:
  // How many nice levels the background workers run below the window's thread.
  static constexpr int kWorkerKindness = 5;

  explicit QtScheduler(int maxBackgroundThreads = 4);
  ~QtScheduler() override;
  QtScheduler(const QtScheduler&) = delete;
  QtScheduler& operator=(const QtScheduler&) = delete;

  void post(Task task) override;
  TaskId postDelayed(std::chrono::milliseconds delay, Task task) override;
  void cancel(TaskId id) override;
  void runInBackground(Task work, Completion then) override;

  // Blocks until every background job started so far has finished its work (not its completion).
  void waitForBackgroundWork();
  // The same for at most `limit`; false when work was still running then.
  bool waitForBackgroundWork(std::chrono::milliseconds limit);

 private:
  // Lives on the UI thread; every task and completion is delivered through it, so none outlives it.
  std::unique_ptr<QObject> context_;
  std::unordered_map<TaskId, QTimer*> timers_;
  TaskId next_ = 1;
  WorkerPool pool_;
};

}  // namespace quellix::app
